#pragma once

#include "data/tablesource.h"

#include <memory>

// Reads the tables of a Microsoft Access file (Jet 3, Jet 4 or later) through
// libmdb, never writing to it. libmdb parses a binary format and can crash
// on a damaged file: the program runs this reader only inside the
// tagmill-import child process, never in its own.
//
// Text of a Jet 3 file is taken as code page 936 unless its header names
// another code page than the Western default 1252 (the Chinese Windows that
// wrote these files stored the system's GBK bytes whatever sort order the
// header shows); Jet 4 text is stored as UCS-2 and read as such.
class AccessReader : public TableSource
{
public:
    enum class Format { Jet3, Jet4, Ace };

    // Opens the file read-only; throws ImportError when it is no Access file.
    explicit AccessReader(const QString& path);
    ~AccessReader() override;
    AccessReader(const AccessReader&) = delete;
    AccessReader& operator=(const AccessReader&) = delete;

    Format format() const;
    // The code page the text of a Jet 3 file is read in; 0 for later formats.
    int codePage() const;

    QStringList tables() const override;
    SourceTable read(const QString& table) override;
    // Rows counted by reading them: the count a table stores can be stale.
    int rowCount(const QString& table);

    // Texts longer than this many bytes (UTF-8) are refused, not cut.
    static constexpr int MaxTextBytes = 256 * 1024 - 1;

private:
    struct Handle;
    std::unique_ptr<Handle> m_handle;
};
