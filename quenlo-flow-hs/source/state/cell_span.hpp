#pragma once
// A light 1-based view of a cell array for the per-step loops: one pointer, so that a loop over
// many arrays keeps few of them in registers and each access is a single load. It checks its
// bounds in the checked build, like the arrays it views.

#include <type_traits>

#include "common/array.hpp"

namespace flowhs {

template <class T>
class CellSpan {
 public:
  CellSpan() = default;
  template <class A>
  explicit CellSpan(A& array) : data_(array.data()), size_(array.size()) {}
  // One column of a two-index array, such as the neighbours on one side; an empty view of a
  // grid without cells.
  template <class U>
  CellSpan(quenlo::Array2<U>& array, int column)
      : data_(array.empty() ? nullptr : array.column(column).data()), size_(array.size1()) {}
  template <class U>
  CellSpan(const quenlo::Array2<U>& array, int column)
      : data_(array.empty() ? nullptr : array.column(column).data()), size_(array.size1()) {}

  T& operator()(int i) const {
    quenlo::detail::check_index(i, 1, size_);
    return data_[i - 1];
  }
  int size() const { return size_; }

 private:
  T* data_ = nullptr;
  int size_ = 0;
};

// The same for a field kept in single precision and read in double (`SingleValuedField`).
class WideningSpan {
 public:
  WideningSpan() = default;
  template <class A>
  explicit WideningSpan(const A& field) : data_(field.data()), size_(field.size()) {}

  double operator()(int i) const {
    quenlo::detail::check_index(i, 1, size_);
    return static_cast<double>(data_[i - 1]);
  }

 private:
  const float* data_ = nullptr;
  int size_ = 0;
};

template <class A>
CellSpan(A&) -> CellSpan<std::remove_reference_t<decltype(*std::declval<A&>().data())>>;
template <class U>
CellSpan(quenlo::Array2<U>&, int) -> CellSpan<U>;
template <class U>
CellSpan(const quenlo::Array2<U>&, int) -> CellSpan<const U>;

}  // namespace flowhs
