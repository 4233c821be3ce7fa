#include "files/FileNames.h"

#include "files/NameOrder.h"

#include <QFile>

#include <algorithm>

// The names lie one after another in `units`, each ended by a 0 unit, as the
// sorting wants them.
struct FileNames::Block {
    std::vector<char16_t> units;
    std::vector<quint32> starts;  // one more than there are names: the end of the last
    std::vector<quint32> order;   // the names' positions, in sorted order
};

void FileNames::Builder::Reserve(size_t units)
{
    // A guess from outside: a wild one must not cost more than it saves.
    units_.reserve(std::min<size_t>(units, size_t(8) << 20));
}

void FileNames::Builder::Append(QStringView name)
{
    starts_.push_back(quint32(units_.size()));
    units_.insert(units_.end(), name.utf16(), name.utf16() + name.size());
    units_.push_back(0);
}

void FileNames::Builder::AppendLocal(const char* name, size_t length)
{
    const char* end = name + length;
    if (std::any_of(name, end, [](char byte) { return static_cast<unsigned char>(byte) >= 0x80; })) {
        Append(QFile::decodeName(QByteArray(name, qsizetype(length))));
        return;
    }
    // Plain ASCII: each byte is its unit.
    starts_.push_back(quint32(units_.size()));
    units_.insert(units_.end(), name, end);
    units_.push_back(0);
}

FileNames FileNames::Builder::Sorted() &&
{
    auto block = std::make_shared<Block>();
    block->starts = std::move(starts_);
    block->starts.push_back(quint32(units_.size()));
    units_.insert(units_.end(), kOrderPadding, 0);
    block->units = std::move(units_);
    block->order = OrderIgnoringCase(block->units.data(),
                                     std::span<const quint32>(block->starts.data(), block->starts.size() - 1));
    FileNames names;
    names.block_ = std::move(block);
    return names;
}

qsizetype FileNames::size() const
{
    return block_ ? qsizetype(block_->order.size()) : 0;
}

QStringView FileNames::at(qsizetype i) const
{
    const quint32 name = block_->order[size_t(i)];
    const quint32 start = block_->starts[name];
    return QStringView(block_->units.data() + start, qsizetype(block_->starts[name + 1] - start - 1));
}

QStringList FileNames::ToStringList() const
{
    QStringList list;
    list.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        list.append(at(i).toString());
    return list;
}

bool operator==(const FileNames& a, const FileNames& b)
{
    if (a.block_ == b.block_)
        return true;
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a.at(i) != b.at(i))
            return false;
    return true;
}
