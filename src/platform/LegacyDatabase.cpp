#include "platform/LegacyDatabase.h"

#include <mdbtools.h>

#include <cstring>
#include <strings.h>

#include "platform/Text.h"

struct LegacyDatabase::Handle {
    MdbHandle* mdb = nullptr;
};

namespace {

void SetError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

// Frees the table definition however the read ends.
struct TableGuard {
    MdbTableDef* table = nullptr;
    ~TableGuard()
    {
        if (table)
            mdb_free_tabledef(table);
    }
};

} // namespace

LegacyDatabase::LegacyDatabase() = default;

LegacyDatabase::~LegacyDatabase()
{
    Close();
}

bool LegacyDatabase::Open(const std::string& path, std::string* error)
{
    Close();
    MdbHandle* mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
    if (!mdb) {
        SetError(error, "not a readable database file");
        return false;
    }
    if (!mdb_read_catalog(mdb, MDB_TABLE)) {
        mdb_close(mdb);
        SetError(error, "the table list cannot be read");
        return false;
    }
    mdb_set_boolean_fmt_numbers(mdb);
    m_handle = std::make_unique<Handle>();
    m_handle->mdb = mdb;
    return true;
}

void LegacyDatabase::Close()
{
    if (m_handle && m_handle->mdb)
        mdb_close(m_handle->mdb);
    m_handle.reset();
}

bool LegacyDatabase::IsOpen() const
{
    return m_handle != nullptr;
}

bool LegacyDatabase::ReadTable(const std::string& tableName, const std::vector<std::string>& columns,
                               std::vector<Row>& rows, std::string* error)
{
    rows.clear();
    if (!m_handle) {
        SetError(error, "the database is not open");
        return false;
    }
    MdbHandle* mdb = m_handle->mdb;

    std::vector<gchar> name(tableName.begin(), tableName.end());
    name.push_back('\0');
    TableGuard guard;
    guard.table = mdb_read_table_by_name(mdb, name.data(), MDB_TABLE);
    MdbTableDef* table = guard.table;
    if (!table || !mdb_read_columns(table)) {
        SetError(error, "table " + tableName + " cannot be read");
        return false;
    }

    // One buffer per wanted column; the library writes at most bind_size bytes.
    const std::size_t bindSize = mdb->bind_size;
    std::vector<std::vector<char>> buffers(columns.size(), std::vector<char>(bindSize + 1, '\0'));
    std::vector<int> lengths(columns.size(), 0);
    std::vector<bool> isText(columns.size(), false);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        int found = -1;
        for (unsigned i = 0; i < table->num_cols; ++i) {
            const MdbColumn* col = static_cast<const MdbColumn*>(g_ptr_array_index(table->columns, i));
            if (strcasecmp(col->name, columns[c].c_str()) == 0) {
                found = static_cast<int>(i);
                isText[c] = col->col_type == MDB_TEXT || col->col_type == MDB_MEMO;
                break;
            }
        }
        if (found < 0) {
            SetError(error, "column " + columns[c] + " is missing from table " + tableName);
            return false;
        }
        mdb_bind_column(table, found + 1, buffers[c].data(), &lengths[c]);
    }

    const char* charset = mdb_target_charset(mdb);
    const bool utf8 = charset && strcasecmp(charset, "UTF-8") == 0;

    mdb_rewind_table(table);
    while (mdb_fetch_row(table)) {
        Row row(columns.size());
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (lengths[c] <= 0) {
                // The library leaves a NULL cell empty; an empty text is no different to us.
                if (isText[c])
                    row[c] = std::string();
                continue;
            }
            std::string cell(buffers[c].data(), strnlen(buffers[c].data(), bindSize));
            row[c] = (isText[c] && !utf8) ? Utf8FromCp1252(cell) : cell;
        }
        rows.push_back(std::move(row));
    }
    // A damaged file ends the scan early; the row count of the table tells.
    if (rows.size() < table->num_rows) {
        SetError(error, "table " + tableName + " is damaged: only " + std::to_string(rows.size()) + " of " +
                            std::to_string(table->num_rows) + " rows can be read");
        rows.clear();
        return false;
    }
    return true;
}
