// A buffer kept per thread from one use to the next, so that a routine run
// again and again (a walk over a file, thousands of chain reads) allocates
// nothing once its buffer has grown. A use that starts while another is
// under way on the same thread (from an error dialog inside it, or a walk
// inside a walk) gets a buffer of its own for its lifetime.
//
// Tag tells the users apart: each Tag has its own kept buffer.
#pragma once

namespace base {

template <class T, class Tag = T>
class KeptBuffer {
public:
    KeptBuffer() : buffer_(inUse() ? &own_ : &kept()), mine_(!inUse()) { inUse() = true; }
    ~KeptBuffer()
    {
        if (mine_)
            inUse() = false;
    }
    KeptBuffer(const KeptBuffer&) = delete;
    KeptBuffer& operator=(const KeptBuffer&) = delete;

    T& operator*() noexcept { return *buffer_; }
    T* operator->() noexcept { return buffer_; }

private:
    static T& kept()
    {
        thread_local T buffer;
        return buffer;
    }
    static bool& inUse() noexcept
    {
        thread_local bool used = false;
        return used;
    }

    T own_{};
    T* buffer_;
    bool mine_;
};

} // namespace base
