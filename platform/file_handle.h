// An open C file that closes itself: one owner instead of a close on every
// exit path.
//
//     FileHandle f(platform().openFile(path, "wb"));
//     if (!f) return false;
//     if (std::fwrite(data, 1, n, f.get()) != n) return false;  // closed here
//     return f.close();  // a written file reports its close: the last bytes reach the disk there
#pragma once

#include <cstdio>

namespace kv {

class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(FILE* file) : file_(file) {}
    ~FileHandle() { reset(); }
    FileHandle(FileHandle&& other) noexcept : file_(other.release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    FILE* get() const { return file_; }
    explicit operator bool() const { return file_ != nullptr; }

    // Closes the file now; false when closing failed. An empty handle
    // closes successfully.
    bool close() {
        FILE* file = release();
        return !file || std::fclose(file) == 0;
    }
    // Closes the file held (its result unread) and takes `file`.
    void reset(FILE* file = nullptr) {
        if (file_) std::fclose(file_);
        file_ = file;
    }
    FILE* release() {
        FILE* file = file_;
        file_ = nullptr;
        return file;
    }

private:
    FILE* file_ = nullptr;
};

}  // namespace kv
