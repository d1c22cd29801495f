#pragma once

#include <QString>

namespace sonarch::test {

// A tiny tmpfs mounted on a fresh folder for the life of the object, to make "no space left"
// real. Mounting needs root; when it cannot be made, mounted() is false and why() says so, and
// the test skips with that reason.
class SmallFilesystem {
public:
    explicit SmallFilesystem(int kilobytes);
    ~SmallFilesystem();
    SmallFilesystem(const SmallFilesystem&) = delete;
    SmallFilesystem& operator=(const SmallFilesystem&) = delete;

    bool mounted() const { return mounted_; }
    QString why() const { return why_; }
    QString path() const { return path_; }
    // Fills the filesystem with a filler file until no byte is left.
    void fill();

private:
    QString path_;
    QString why_;
    bool mounted_ = false;
};

} // namespace sonarch::test
