#pragma once
// Contiguous arrays indexed from 1 (cells, faces, classes and bins all count from 1, and 0 means
// "none"). They are sized from the input, start filled with zeros, and check their bounds only in
// the checked build. Multi-index arrays store their first index fastest, so a loop over cells for
// one class or layer walks memory in order.

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

#ifdef QUENLO_CHECKED
#include <cstdio>
#include <cstdlib>
#endif

namespace quenlo {

namespace detail {
[[noreturn]] inline void out_of_bounds(long index, long lower, long upper) {
#ifdef QUENLO_CHECKED
  std::fprintf(stderr, "array index %ld outside %ld..%ld\n", index, lower, upper);
#else
  (void)index, (void)lower, (void)upper;
#endif
  std::abort();
}
inline void check_index(long index, long lower, long upper) {
#ifdef QUENLO_CHECKED
  if (index < lower || index > upper) out_of_bounds(index, lower, upper);
#else
  (void)index, (void)lower, (void)upper;
#endif
}
}  // namespace detail

// One index, from `lower` (1 unless stated) to `upper`.
template <class T>
class Array {
 public:
  Array() = default;
  explicit Array(int upper, T value = T{}) : Array(1, upper, value) {}
  Array(int lower, int upper, T value = T{})
      : lower_(lower), data_(static_cast<std::size_t>(std::max(0, upper - lower + 1)), value) {}

  void resize(int upper, T value = T{}) { *this = Array(1, upper, value); }
  void resize(int lower, int upper, T value) { *this = Array(lower, upper, value); }
  void fill(T value) { std::fill(data_.begin(), data_.end(), value); }

  T& operator()(int i) {
    detail::check_index(i, lower_, upper());
    return data_[static_cast<std::size_t>(i - lower_)];
  }
  const T& operator()(int i) const {
    detail::check_index(i, lower_, upper());
    return data_[static_cast<std::size_t>(i - lower_)];
  }

  int lower() const { return lower_; }
  int upper() const { return lower_ + static_cast<int>(data_.size()) - 1; }
  int size() const { return static_cast<int>(data_.size()); }
  bool empty() const { return data_.empty(); }
  T* data() { return data_.data(); }
  const T* data() const { return data_.data(); }
  std::span<T> span() { return data_; }
  std::span<const T> span() const { return data_; }
  auto begin() { return data_.begin(); }
  auto end() { return data_.end(); }
  auto begin() const { return data_.begin(); }
  auto end() const { return data_.end(); }
  bool operator==(const Array&) const = default;

 private:
  int lower_ = 1;
  std::vector<T> data_;
};

// Two indices (i from 1 to n1, j from 1 to n2); i runs fastest in memory.
template <class T>
class Array2 {
 public:
  Array2() = default;
  Array2(int n1, int n2, T value = T{})
      : n1_(std::max(0, n1)),
        n2_(std::max(0, n2)),
        data_(static_cast<std::size_t>(n1_) * static_cast<std::size_t>(n2_), value) {}

  void resize(int n1, int n2, T value = T{}) { *this = Array2(n1, n2, value); }
  void fill(T value) { std::fill(data_.begin(), data_.end(), value); }

  T& operator()(int i, int j) { return data_[offset(i, j)]; }
  const T& operator()(int i, int j) const { return data_[offset(i, j)]; }

  int size1() const { return n1_; }
  int size2() const { return n2_; }
  int size() const { return static_cast<int>(data_.size()); }
  bool empty() const { return data_.empty(); }
  T* data() { return data_.data(); }
  const T* data() const { return data_.data(); }
  // The n1 values that share the second index j.
  std::span<T> column(int j) { return std::span<T>(data_).subspan(offset(1, j), n1_); }
  std::span<const T> column(int j) const {
    return std::span<const T>(data_).subspan(offset(1, j), n1_);
  }
  std::span<T> span() { return data_; }
  std::span<const T> span() const { return data_; }
  bool operator==(const Array2&) const = default;

 private:
  std::size_t offset(int i, int j) const {
    detail::check_index(i, 1, n1_);
    detail::check_index(j, 1, n2_);
    return static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(n1_) * (j - 1);
  }
  int n1_ = 0, n2_ = 0;
  std::vector<T> data_;
};

// Three indices (i from 1 to n1, j to n2, k to n3); i runs fastest in memory.
template <class T>
class Array3 {
 public:
  Array3() = default;
  Array3(int n1, int n2, int n3, T value = T{})
      : n1_(std::max(0, n1)),
        n2_(std::max(0, n2)),
        n3_(std::max(0, n3)),
        data_(static_cast<std::size_t>(n1_) * n2_ * n3_, value) {}

  void resize(int n1, int n2, int n3, T value = T{}) { *this = Array3(n1, n2, n3, value); }
  void fill(T value) { std::fill(data_.begin(), data_.end(), value); }

  T& operator()(int i, int j, int k) { return data_[offset(i, j, k)]; }
  const T& operator()(int i, int j, int k) const { return data_[offset(i, j, k)]; }

  int size1() const { return n1_; }
  int size2() const { return n2_; }
  int size3() const { return n3_; }
  int size() const { return static_cast<int>(data_.size()); }
  bool empty() const { return data_.empty(); }
  T* data() { return data_.data(); }
  const T* data() const { return data_.data(); }
  std::span<T> span() { return data_; }
  std::span<const T> span() const { return data_; }
  bool operator==(const Array3&) const = default;

 private:
  std::size_t offset(int i, int j, int k) const {
    detail::check_index(i, 1, n1_);
    detail::check_index(j, 1, n2_);
    detail::check_index(k, 1, n3_);
    return static_cast<std::size_t>(i - 1) +
           static_cast<std::size_t>(n1_) * ((j - 1) + static_cast<std::size_t>(n2_) * (k - 1));
  }
  int n1_ = 0, n2_ = 0, n3_ = 0;
  std::vector<T> data_;
};

}  // namespace quenlo
