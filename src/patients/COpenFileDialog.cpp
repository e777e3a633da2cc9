#include "patients/COpenFileDialog.h"

#include <algorithm>

#include "patients/LegacyPatientImport.h"

COpenFileDialog::COpenFileDialog(QWidget* parent) : QDialog(parent) {}

COpenFileDialog::~COpenFileDialog() = default;

void COpenFileDialog::ImportLegacyDatabase(const std::string& databaseFile)
{
    ImportLegacyPatientDatabase(m_registry, databaseFile);
}

void COpenFileDialog::FillRows()
{
    m_rows.assign(m_registry.Records().rbegin(), m_registry.Records().rend());
}

std::string COpenFileDialog::BuildFileName(const std::string& extension, int row)
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return std::string();
    m_fileName = PatientRegistry::BuildFileName(m_rows[static_cast<std::size_t>(row)], extension);
    return m_fileName;
}

void COpenFileDialog::DeleteSelectedTests(const std::vector<int>& selectedRows)
{
    std::vector<int> rows;
    std::vector<PatientRecord> records;
    for (const int row : selectedRows) {
        if (std::find(rows.begin(), rows.end(), row) != rows.end())
            continue;
        if (row >= 0 && row < static_cast<int>(m_rows.size())) {
            rows.push_back(row);
            records.push_back(m_rows[static_cast<std::size_t>(row)]);
        }
    }
    const std::vector<bool> deleted = m_registry.DeleteTests(records, m_openTestHolName);
    // From the last row to the first, so the earlier indices stay put.
    std::vector<int> gone;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (deleted[i])
            gone.push_back(rows[i]);
    std::sort(gone.begin(), gone.end());
    for (auto it = gone.rbegin(); it != gone.rend(); ++it)
        m_rows.erase(m_rows.begin() + *it);
}
