// The core's text view and arrays: a view of text, a fixed array, a vector
// of values and a text. Every unit includes them, and <string_view>,
// <array>, <vector> and <string> cost each unit more to compile than the
// grammar code that uses them; these hold only what the core needs.
#pragma once

#include <cstddef>
#include <cstring>
#include <new>

#include "compiler.hpp"

// Only the fallbacks below need it, on compilers without the builtins.
#if !CORRESPONDS_HAS_BUILTIN(__builtin_strlen) || !CORRESPONDS_HAS_BUILTIN(__builtin_memcmp)
#include <type_traits>
#endif

namespace corresponds {

// What the core uses of <utility>, whose header with <type_traits> costs
// every unit a fifteenth of its compile. Templates that may hold a type of
// the standard library call these qualified, so that its own are not found
// beside them.
template <class T> struct Unreferenced { using type = T; };
template <class T> struct Unreferenced<T&> { using type = T; };
template <class T> struct Unreferenced<T&&> { using type = T; };

template <class T>
constexpr typename Unreferenced<T>::type&& move(T&& value) noexcept {
    return static_cast<typename Unreferenced<T>::type&&>(value);
}
template <class T>
constexpr T&& forward(typename Unreferenced<T>::type& value) noexcept {
    return static_cast<T&&>(value);
}
template <class T>
constexpr T exchange(T& target, typename Unreferenced<T>::type replacement) noexcept {
    T old = corresponds::move(target);
    target = corresponds::move(replacement);
    return old;
}
template <class T>
constexpr void swap(T& a, T& b) noexcept {
    T held = corresponds::move(a);
    a = corresponds::move(b);
    b = corresponds::move(held);
}

// The byte functions the containers use: the compiler's builtins where it
// has them, which fold in constant expressions and inline at -Og; else the
// C library's, with plain loops where a constant expression needs them.
// Inlined by force, as -Og would keep them calls on the hot paths.
CORRESPONDS_ALWAYS_INLINE constexpr size_t bytes_length(const char* text) {
#if CORRESPONDS_HAS_BUILTIN(__builtin_strlen)
    return __builtin_strlen(text);
#else
    if (std::is_constant_evaluated()) {
        size_t size = 0;
        while (text[size] != '\0') ++size;
        return size;
    }
    return std::strlen(text);
#endif
}

CORRESPONDS_ALWAYS_INLINE constexpr bool bytes_equal(const char* a, const char* b, size_t size) {
#if CORRESPONDS_HAS_BUILTIN(__builtin_memcmp)
    return __builtin_memcmp(a, b, size) == 0;
#else
    if (std::is_constant_evaluated()) {
        for (size_t i = 0; i < size; ++i) {
            if (a[i] != b[i]) return false;
        }
        return true;
    }
    return std::memcmp(a, b, size) == 0;
#endif
}

CORRESPONDS_ALWAYS_INLINE void bytes_copy(void* to, const void* from, size_t size) {
#if CORRESPONDS_HAS_BUILTIN(__builtin_memcpy)
    __builtin_memcpy(to, from, size);
#else
    std::memcpy(to, from, size);
#endif
}

CORRESPONDS_ALWAYS_INLINE void bytes_zero(void* to, size_t size) {
#if CORRESPONDS_HAS_BUILTIN(__builtin_memset)
    __builtin_memset(to, 0, size);
#else
    std::memset(to, 0, size);
#endif
}

// Text the core does not own: a pointer and a length. It converts from any
// text with data() and size(), so that the stand-alone host passes its
// std::string_view as is.
class Str {
public:
    static constexpr size_t npos = size_t(-1);

    constexpr Str() = default;
    constexpr Str(const char* data, size_t size) : data_(data), size_(size) {}
    constexpr Str(const char* text) : data_(text), size_(bytes_length(text)) {}
    template <class T, class = decltype(static_cast<const char*>(static_cast<const T*>(nullptr)->data()),
                                        static_cast<const T*>(nullptr)->size())>
    constexpr Str(const T& text) : data_(text.data()), size_(text.size()) {}

    constexpr const char* data() const { return data_; }
    constexpr size_t size() const { return size_; }
    constexpr bool empty() const { return size_ == 0; }
    constexpr const char* begin() const { return data_; }
    constexpr const char* end() const { return data_ + size_; }
    constexpr char operator[](size_t i) const { return data_[i]; }
    constexpr char front() const { return data_[0]; }
    constexpr char back() const { return data_[size_ - 1]; }

    // The part from `start` on, at most `count` bytes; `start` is at most size().
    constexpr Str substr(size_t start, size_t count = npos) const {
        size_t rest = size_ - start;
        return Str(data_ + start, count < rest ? count : rest);
    }
    constexpr void remove_prefix(size_t count) {
        data_ += count;
        size_ -= count;
    }
    constexpr bool starts_with(Str prefix) const { return size_ >= prefix.size_ && substr(0, prefix.size_) == prefix; }
    constexpr bool starts_with(char ch) const { return size_ > 0 && data_[0] == ch; }
    // The first position of `ch`, or npos.
    constexpr size_t find(char ch) const {
        for (size_t i = 0; i < size_; ++i) {
            if (data_[i] == ch) return i;
        }
        return npos;
    }

    friend constexpr bool operator==(Str a, Str b) {
        return a.size_ == b.size_ && (a.size_ == 0 || bytes_equal(a.data_, b.data_, a.size_));
    }

private:
    const char* data_ = nullptr;
    size_t size_ = 0;
};

// N values in place, as a table or a fixed buffer: what the core uses of
// std::array, whose header costs every unit more than the tables it holds.
template <class T, size_t N>
struct Array {
    constexpr size_t size() const { return N; }
    constexpr T* data() { return items; }
    constexpr const T* data() const { return items; }
    constexpr T* begin() { return items; }
    constexpr T* end() { return items + N; }
    constexpr const T* begin() const { return items; }
    constexpr const T* end() const { return items + N; }
    constexpr T& operator[](size_t i) { return items[i]; }
    constexpr const T& operator[](size_t i) const { return items[i]; }
    constexpr const T& back() const { return items[N - 1]; }

    T items[N];
};

// The empty Opt, as `return none;`.
struct None {};
inline constexpr None none{};

// How an Opt holds its value. A type that has a value no real one takes (a
// view into no buffer) says so with `static constexpr bool has_none_value`,
// telling that value by `is_none_value()`: its Opt is the value alone, so an
// Opt<TokenTree> is two words and returns in two registers. Any other sits
// beside a flag; a trivially copyable one keeps the Opt trivial, any other
// gets copies and a destructor that construct and destroy it in place.
enum class OptLayout { Flag, TrivialFlag, NoneValue };
template <class T>
constexpr OptLayout opt_layout = requires { T::has_none_value; } ? OptLayout::NoneValue
                                 : __is_trivially_copyable(T)   ? OptLayout::TrivialFlag
                                                                : OptLayout::Flag;

template <class T, OptLayout layout = opt_layout<T>>
struct OptStorage {
    OptStorage() {}
    bool has() const { return has_; }
    void made() { has_ = true; }
    void destroy() { has_ = false; }
    union {
        T value_;
    };
    bool has_ = false;
};

template <class T>
struct OptStorage<T, OptLayout::NoneValue> {
    static_assert(__is_trivially_copyable(T), "the none value is written over, never destroyed");
    bool has() const { return !value_.is_none_value(); }
    void made() {}
    void destroy() { value_ = T(); }
    T value_;
};

template <class T>
struct OptStorage<T, OptLayout::Flag> {
    OptStorage() {}
    OptStorage(const OptStorage& other) : has_(other.has_) {
        if (has_) new (&value_) T(other.value_);
    }
    OptStorage(OptStorage&& other) noexcept : has_(other.has_) {
        if (has_) new (&value_) T(corresponds::move(other.value_));
    }
    OptStorage& operator=(OptStorage other) noexcept {
        destroy();
        if (other.has_) new (&value_) T(corresponds::move(other.value_));
        has_ = other.has_;
        return *this;
    }
    ~OptStorage() { destroy(); }
    bool has() const { return has_; }
    void made() { has_ = true; }
    void destroy() {
        if (has_) value_.~T();
        has_ = false;
    }
    union {
        T value_;
    };
    bool has_ = false;
};

// A value or none: what the core uses of std::optional, whose header and
// instantiations cost every unit more than the code that uses it.
template <class T>
class Opt : private OptStorage<T> {
    using OptStorage<T>::value_;

public:
    Opt() = default;
    Opt(None) {}
    Opt(T value) { emplace(corresponds::move(value)); }

    explicit operator bool() const { return this->has(); }
    bool has_value() const { return this->has(); }
    T& operator*() { return value_; }
    const T& operator*() const { return value_; }
    T* operator->() { return &value_; }
    const T* operator->() const { return &value_; }
    T value_or(T other) const { return this->has() ? value_ : other; }

    void reset() { this->destroy(); }
    template <class... Args>
    T& emplace(Args&&... args) {
        reset();
        new (&value_) T(corresponds::forward<Args>(args)...);
        this->made();
        return value_;
    }
};

// Values in one block that doubles as it fills. Growing moves them, so a
// reference into it lasts until the next insertion.
template <class T>
class Vec {
public:
    Vec() = default;
    Vec(const Vec& other) { append(other.begin(), other.end()); }
    Vec(Vec&& other) noexcept
        : data_(corresponds::exchange(other.data_, nullptr)),
          size_(corresponds::exchange(other.size_, 0)),
          capacity_(corresponds::exchange(other.capacity_, 0)) {}
    Vec& operator=(Vec other) noexcept {
        corresponds::swap(data_, other.data_);
        corresponds::swap(size_, other.size_);
        corresponds::swap(capacity_, other.capacity_);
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
        if (size_ < capacity_) return *new (data_ + size_++) T(corresponds::forward<Args>(args)...);
        T value(corresponds::forward<Args>(args)...);
        make_room(1);
        return *new (data_ + size_++) T(corresponds::move(value));
    }
    void push_back(T value) { emplace_back(corresponds::move(value)); }
    // The range may lie in this vector itself: growing would free it first,
    // so it is then copied out before the block grows.
    void append(const T* first, const T* last) {
        if (first != last && first >= data_ && first < data_ + size_ && size_t(last - first) > capacity_ - size_) {
            Vec copy;
            copy.append(first, last);
            append(copy.begin(), copy.end());
            return;
        }
        make_room(last - first);
        if constexpr (__is_trivially_copyable(T)) {
            // Texts and instruction runs: one copy, not a loop that -Og keeps.
            if (first != last) bytes_copy(data_ + size_, first, (last - first) * sizeof(T));
            size_ += last - first;
        } else {
            for (; first != last; ++first) new (data_ + size_++) T(*first);
        }
    }
    // Shrinks to `size`, or grows with value-initialised values.
    void resize(size_t size) {
        if constexpr (__is_trivially_copyable(T) && __is_trivially_constructible(T)) {
            // Value-initialised is all zero bytes for these.
            reserve(size);
            if (size > size_) bytes_zero(static_cast<void*>(data_ + size_), (size - size_) * sizeof(T));
            size_ = size;
            return;
        }
        while (size_ > size) data_[--size_].~T();
        reserve(size);
        while (size_ < size) new (data_ + size_++) T();
    }
    void clear() { resize(0); }
    void erase(T* position) {
        for (T* next = position + 1; next != end(); ++next) next[-1] = corresponds::move(*next);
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
        if constexpr (__is_trivially_copyable(T)) {
            if (size_ > 0) bytes_copy(fresh, data_, size_ * sizeof(T));
        } else {
            for (size_t i = 0; i < size_; ++i) {
                new (fresh + i) T(corresponds::move(data_[i]));
                data_[i].~T();
            }
        }
        ::operator delete(data_);
        data_ = fresh;
        capacity_ = capacity;
    }

    T* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// Bytes of text, appended to; it reads as a Str.
class Text {
public:
    Text() = default;
    Text(Str text) { append(text); }

    void append(Str text);
    void push_back(char ch) { chars_.push_back(ch); }
    void reserve(size_t size) { chars_.reserve(size); }
    size_t size() const { return chars_.size(); }
    bool empty() const { return chars_.empty(); }
    const char* data() const { return chars_.data(); }
    Str view() const { return Str(chars_.data(), chars_.size()); }
    operator Str() const { return view(); }

private:
    Vec<char> chars_;
};

}  // namespace corresponds
