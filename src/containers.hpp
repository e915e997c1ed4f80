// The core's growable arrays: a vector of values and a text. Every unit
// includes them, and <vector> and <string> cost each unit more to compile
// than the grammar code that uses them; these hold only what the core needs.
#pragma once

#include <cstddef>
#include <new>
#include <string_view>
#include <utility>

namespace corresponds {

// Values in one block that doubles as it fills. Growing moves them, so a
// reference into it lasts until the next insertion.
template <class T>
class Vec {
public:
    Vec() = default;
    Vec(const Vec& other) { append(other.begin(), other.end()); }
    Vec(Vec&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    Vec& operator=(Vec other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
        return *this;
    }
    ~Vec() {
        clear();
        ::operator delete(data_);
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    T& front() { return data_[0]; }
    const T& front() const { return data_[0]; }
    T& back() { return data_[size_ - 1]; }
    const T& back() const { return data_[size_ - 1]; }

    void reserve(size_t capacity) {
        if (capacity > capacity_) reallocate(capacity);
    }
    // Where the block must grow, the value is made first: it may come from here.
    template <class... Args>
    T& emplace_back(Args&&... args) {
        if (size_ < capacity_) return *new (data_ + size_++) T(std::forward<Args>(args)...);
        T value(std::forward<Args>(args)...);
        make_room(1);
        return *new (data_ + size_++) T(std::move(value));
    }
    void push_back(T value) { emplace_back(std::move(value)); }
    void append(const T* first, const T* last) {
        make_room(last - first);
        for (; first != last; ++first) new (data_ + size_++) T(*first);
    }
    // Shrinks to `size`, or grows with value-initialised values.
    void resize(size_t size) {
        while (size_ > size) data_[--size_].~T();
        reserve(size);
        while (size_ < size) new (data_ + size_++) T();
    }
    void clear() { resize(0); }
    void erase(T* position) {
        for (T* next = position + 1; next != end(); ++next) next[-1] = std::move(*next);
        data_[--size_].~T();
    }

private:
    // Room for `count` more, at least doubling, so that appending is linear.
    void make_room(size_t count) {
        if (size_ + count <= capacity_) return;
        size_t capacity = capacity_ < 8 ? 8 : 2 * capacity_;
        reallocate(capacity < size_ + count ? size_ + count : capacity);
    }
    void reallocate(size_t capacity) {
        T* fresh = static_cast<T*>(::operator new(capacity * sizeof(T)));
        for (size_t i = 0; i < size_; ++i) {
            new (fresh + i) T(std::move(data_[i]));
            data_[i].~T();
        }
        ::operator delete(data_);
        data_ = fresh;
        capacity_ = capacity;
    }

    T* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// Bytes of text, appended to; it reads as a string view.
class Text {
public:
    Text() = default;
    Text(std::string_view text) { append(text); }

    void append(std::string_view text);
    void push_back(char ch) { chars_.push_back(ch); }
    size_t size() const { return chars_.size(); }
    bool empty() const { return chars_.empty(); }
    const char* data() const { return chars_.data(); }
    std::string_view view() const { return std::string_view(chars_.data(), chars_.size()); }
    operator std::string_view() const { return view(); }

private:
    Vec<char> chars_;
};

}  // namespace corresponds
