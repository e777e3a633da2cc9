#pragma once

#include <QDialog>

#include <string>
#include <vector>

#include "patients/PatientRegistry.h"

class QTreeWidget;

// The "Select Patient" dialog and the keeper of the patient registry. Code
// that needs the registry makes a temporary one, never shows it, and calls
// the registry operations below. Shown, it lists the registry (the newest
// test on top) and opens one test or deletes tests with their files.
class COpenFileDialog : public QDialog {
    Q_OBJECT

public:
    explicit COpenFileDialog(QWidget* parent = nullptr);
    ~COpenFileDialog() override;

    bool LoadOrSaveRegistry(bool load) { return m_registry.LoadOrSaveRegistry(load); }
    int GetNextSerialNo() { return m_registry.GetNextSerialNo(); }
    int AddPatient(const std::string& patientId, const std::string& name, int age, const std::string& sex,
                   const CDateTime& start)
    {
        return m_registry.AddPatient(patientId, name, age, sex, start);
    }
    void AppendRecord(int serialNo, const std::string& patientId, const std::string& name, int age,
                      const std::string& sex, const CDateTime& start)
    {
        m_registry.AppendRecord(serialNo, patientId, name, age, sex, start);
    }
    bool UpdatePatient(int serialNo, const std::string& patientId, const std::string& name, int age,
                       const std::string& sex, const CDateTime& start)
    {
        return m_registry.UpdatePatient(serialNo, patientId, name, age, sex, start);
    }
    bool DeletePatient(int serialNo) { return m_registry.DeletePatient(serialNo); }

    // Imports an old Access patient database of the current folder, then deletes it.
    void ImportLegacyDatabase(const std::string& databaseFile);

    // The list's rows: the registry's records, the most recently added on top.
    void FillRows();
    const std::vector<PatientRecord>& Rows() const { return m_rows; }
    // The file name (no folder) of a row's test; kept as the chosen file name.
    std::string BuildFileName(const std::string& extension, int row);
    // Deletes the tests of the given rows (in list order) and removes their rows.
    void DeleteSelectedTests(const std::vector<int>& selectedRows);
    // The .hol file name of the test open in the program, which cannot be deleted.
    void SetOpenTest(const std::string& holFileName) { m_openTestHolName = holFileName; }

    std::string GetFileName() const { return m_fileName; }
    PatientRegistry& Registry() { return m_registry; }

    // ---- The dialog --------------------------------------------------------------
    // Loads the registry and fills the list; the first showing does it, before
    // the window is sized and placed.
    bool OnInitDialog();
    // OK and a double click: exactly one row must be selected.
    void OnOK();
    void OnDeleteTests();
    void OnColumnclickPatientList(int column);
    // The list's sort order for rows a and b of `column` under the
    // program-wide direction flag (toggled before every sort, 1 at first).
    static int CompareItems(const PatientRecord& a, const PatientRecord& b, int column);
    static int SortDirection() { return s_sortDirection; }
    // The text of a cell of the list.
    static std::string CellText(const PatientRecord& record, int column);
    // The selected rows, in list order.
    std::vector<int> SelectedRows() const;
    QTreeWidget* List() const { return m_pList; }

    void setVisible(bool visible) override;

private:
    void BuildControls();
    void FillList();
    void Tell(const char* text, int iconId);

    static int s_sortDirection;

    std::string m_fileName;
    PatientRegistry m_registry;
    std::vector<PatientRecord> m_rows; // in the order the list shows them
    std::string m_openTestHolName;
    bool m_bInitialised = false;
    QTreeWidget* m_pList = nullptr;
};
