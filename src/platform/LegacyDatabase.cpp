#include "platform/LegacyDatabase.h"

#include <mdbtools.h>

#include <algorithm>
#include <cstring>
#include <optional>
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

// A text cell as the database stores it: UTF-16 little-endian, or, behind
// the marker FF FE, Jet's compressed form, where a zero byte switches
// between one byte per character (the high byte zero) and two.
std::u16string JetText(const unsigned char* bytes, std::size_t size)
{
    std::u16string text;
    if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        bool compressed = true;
        for (std::size_t i = 2; i < size;) {
            if (bytes[i] == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                text += static_cast<char16_t>(bytes[i++]);
            } else if (i + 1 < size) {
                text += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
                i += 2;
            } else {
                break;
            }
        }
        return text;
    }
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    return text;
}

// The text cells of the row just fetched, read from the row itself: the
// library turns each UTF-16 unit on its own into the target character set,
// so a character outside the Basic Multilingual Plane (a surrogate pair)
// would come back as "??". Cells are by column index; false when the row
// cannot be found again.
bool StoredTexts(MdbTableDef* table, const std::vector<int>& textColumns,
                 std::vector<std::optional<std::string>>& out)
{
    MdbHandle* mdb = table->entry->mdb;
    int start = 0;
    std::size_t size = 0;
    if (table->cur_row < 1 || mdb_find_row(mdb, static_cast<int>(table->cur_row) - 1, &start, &size) != 0)
        return false;
    std::vector<MdbField> fields(std::max<unsigned>(table->num_cols, 1));
    const int n = mdb_crack_row(table, start, size, fields.data());
    if (n <= 0)
        return false;
    out.assign(textColumns.size(), std::nullopt);
    for (int f = 0; f < n; ++f) {
        const MdbField& field = fields[static_cast<std::size_t>(f)];
        for (std::size_t c = 0; c < textColumns.size(); ++c) {
            if (textColumns[c] != field.colnum || field.is_null || field.siz < 0 || field.start < 0 ||
                static_cast<std::size_t>(field.start) + static_cast<std::size_t>(field.siz) >
                    sizeof mdb->pg_buf)
                continue;
            out[c] = Utf8FromUtf16(JetText(mdb->pg_buf + field.start, static_cast<std::size_t>(field.siz)));
        }
    }
    return true;
}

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
    // Index of each wanted column; -1 for those whose text the library may give.
    std::vector<int> storedText(columns.size(), -1);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        int found = -1;
        for (unsigned i = 0; i < table->num_cols; ++i) {
            const MdbColumn* col = static_cast<const MdbColumn*>(g_ptr_array_index(table->columns, i));
            if (strcasecmp(col->name, columns[c].c_str()) == 0) {
                found = static_cast<int>(i);
                isText[c] = col->col_type == MDB_TEXT || col->col_type == MDB_MEMO;
                // Jet 4 and later keep short texts as UTF-16 in the row.
                if (col->col_type == MDB_TEXT && !IS_JET3(mdb))
                    storedText[c] = static_cast<int>(i);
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
    std::vector<std::optional<std::string>> texts;
    while (mdb_fetch_row(table)) {
        Row row(columns.size());
        const bool stored = StoredTexts(table, storedText, texts);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (lengths[c] <= 0) {
                // The library leaves a NULL cell empty; an empty text is no different to us.
                if (isText[c])
                    row[c] = std::string();
                continue;
            }
            std::string cell(buffers[c].data(), strnlen(buffers[c].data(), bindSize));
            if (stored && storedText[c] >= 0 && texts[c])
                row[c] = *texts[c];
            else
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
