#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Read-only access to an old Access (Jet) database file, enough to copy one
// table out of it. Cells come back as text: UTF-8 for text columns (which
// may hold what Windows-1252 cannot), decimal for numbers, "1" / "0" for
// yes/no columns, and no value for NULL.
class LegacyDatabase {
public:
    using Row = std::vector<std::optional<std::string>>;

    LegacyDatabase();
    ~LegacyDatabase();
    LegacyDatabase(const LegacyDatabase&) = delete;
    LegacyDatabase& operator=(const LegacyDatabase&) = delete;

    bool Open(const std::string& path, std::string* error = nullptr);
    void Close();
    bool IsOpen() const;

    // Every row of `table` in stored order, with the named columns (matched
    // without regard to case) in the order given. A missing table or column,
    // or a table whose pages cannot all be read, fails the whole read.
    bool ReadTable(const std::string& table, const std::vector<std::string>& columns, std::vector<Row>& rows,
                   std::string* error = nullptr);

private:
    struct Handle;
    std::unique_ptr<Handle> m_handle;
};
