#pragma once

#include <QStringList>
#include <QStringView>

#include <memory>
#include <vector>

// The names of a folder's files in one block of text, sorted as NameOrder.h
// says: quick to build for hundreds of thousands of names, and shared, not
// copied, by every list that shows them.
class FileNames {
public:
    // Collects the names, then sorts them once.
    class Builder {
    public:
        // Room for about this many units of names, as far as sensible.
        void Reserve(size_t units);
        void Append(QStringView name);
        // A name as the file system gives it (bytes in its own encoding),
        // decoded as the toolkit's file functions decode names.
        void AppendLocal(const char* name, size_t length);
        FileNames Sorted() &&;

    private:
        std::vector<char16_t> units_;
        std::vector<quint32> starts_;  // where each name begins in `units_`
    };

    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    // The name in place `i`; the view lasts as long as this list or a copy.
    QStringView at(qsizetype i) const;
    QStringList ToStringList() const;

    friend bool operator==(const FileNames& a, const FileNames& b);

private:
    struct Block;
    std::shared_ptr<const Block> block_;
};
