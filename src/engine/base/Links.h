// An intrusive doubly linked list: the records carry their own links, so appending, unlinking
// and moving a record to either end cost the same however long the list is, and the order of
// the rest never changes. The list does not own its records.
#pragma once

#include <cstddef>
#include <iterator>

template <class T>
class TLinkedList;

// The links a record of a TLinkedList<T> carries (T derives from TLinked<T>).
template <class T>
class TLinked {
 public:
  TLinked() = default;
  // A copy is in no list.
  TLinked(const TLinked&) {}
  TLinked& operator=(const TLinked&) { return *this; }

 private:
  friend class TLinkedList<T>;
  T* Prev_ = nullptr;
  T* Next_ = nullptr;
  const TLinkedList<T>* List_ = nullptr;  // the list it is in, if any
};

template <class T>
class TLinkedList {
 public:
  TLinkedList() = default;
  TLinkedList(const TLinkedList&) = delete;
  TLinkedList& operator=(const TLinkedList&) = delete;

  // Walks the records first to last; it reads the next link when it moves on, so records
  // appended meanwhile are met too, and the record it stands on may be moved but not unlinked.
  class iterator {
   public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = T*;
    using difference_type = std::ptrdiff_t;
    using pointer = T* const*;
    using reference = T* const&;

    iterator() = default;
    iterator(const TLinkedList* list, T* at) : List(list), At(at) {}
    reference operator*() const { return At; }
    iterator& operator++() {
      At = Links(At).Next_;
      return *this;
    }
    iterator operator++(int) {
      iterator was = *this;
      ++*this;
      return was;
    }
    iterator& operator--() {
      At = At ? Links(At).Prev_ : List->Last_;
      return *this;
    }
    iterator operator--(int) {
      iterator was = *this;
      --*this;
      return was;
    }
    bool operator==(const iterator& other) const { return At == other.At; }
    bool operator!=(const iterator& other) const { return At != other.At; }

   private:
    const TLinkedList* List = nullptr;
    T* At = nullptr;
  };
  using reverse_iterator = std::reverse_iterator<iterator>;

  iterator begin() const { return {this, First_}; }
  iterator end() const { return {this, nullptr}; }
  reverse_iterator rbegin() const { return reverse_iterator(end()); }
  reverse_iterator rend() const { return reverse_iterator(begin()); }
  size_t size() const { return Size_; }
  bool empty() const { return Size_ == 0; }
  T* front() const { return First_; }
  T* back() const { return Last_; }
  static T* Next(const T* record) { return Links(record).Next_; }

  // Whether `record` (a live record) is in this list.
  bool Contains(const T* record) const { return record && Links(record).List_ == this; }

  // Appends a record that is in no list.
  void PushBack(T* record) {
    TLinked<T>& l = Links(record);
    l.List_ = this;
    l.Prev_ = Last_;
    l.Next_ = nullptr;
    if (Last_)
      Links(Last_).Next_ = record;
    else
      First_ = record;
    Last_ = record;
    Size_ += 1;
  }
  // Puts a record that is in no list first.
  void PushFront(T* record) {
    TLinked<T>& l = Links(record);
    l.List_ = this;
    l.Prev_ = nullptr;
    l.Next_ = First_;
    if (First_)
      Links(First_).Prev_ = record;
    else
      Last_ = record;
    First_ = record;
    Size_ += 1;
  }
  // Takes a record of this list out of it.
  void Unlink(T* record) {
    TLinked<T>& l = Links(record);
    if (l.Prev_)
      Links(l.Prev_).Next_ = l.Next_;
    else
      First_ = l.Next_;
    if (l.Next_)
      Links(l.Next_).Prev_ = l.Prev_;
    else
      Last_ = l.Prev_;
    l.List_ = nullptr;
    l.Prev_ = l.Next_ = nullptr;
    Size_ -= 1;
  }
  // Moves a record of this list to the end or to the start.
  void MoveToBack(T* record) {
    if (record == Last_) return;
    Unlink(record);
    PushBack(record);
  }
  void MoveToFront(T* record) {
    if (record == First_) return;
    Unlink(record);
    PushFront(record);
  }
  // The position of `record` counted from the start, or -1 when it is not in the list. It
  // compares addresses only, so `record` may be one that was freed. Walks the list.
  std::ptrdiff_t IndexOf(const T* record) const {
    std::ptrdiff_t i = 0;
    for (const T* r = First_; r; r = Links(r).Next_, ++i)
      if (r == record) return i;
    return -1;
  }

 private:
  static TLinked<T>& Links(T* record) { return *record; }
  static const TLinked<T>& Links(const T* record) { return *record; }

  T* First_ = nullptr;
  T* Last_ = nullptr;
  size_t Size_ = 0;
};
