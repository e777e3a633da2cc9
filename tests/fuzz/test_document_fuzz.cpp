// The test document as the program opens it: a .hol, and the same bytes read
// as the patient-only .pat of a removable-drive import. A .hol that opens is
// saved and opened again: the second save gives the bytes of the first.
#include "FuzzSupport.h"

#include "data/COndrimaDoc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzz::WriteInput("t.hol", data, size);
    {
        COndrimaDoc patientOnly;
        patientOnly.OnOpenDocument(path, DocumentFileForm::PatientOnlyForm);
    }
    COndrimaDoc doc;
    if (!doc.OpenTestChecked(path, DocumentFileForm::TestDocumentFile))
        return 0;
    const std::string first = fuzz::Folder() + "/first.hol";
    const std::string second = fuzz::Folder() + "/second.hol";
    fuzz::Check(doc.OnSaveDocument(first), "an opened test saves");
    COndrimaDoc again;
    fuzz::Check(again.OpenTestChecked(first, DocumentFileForm::TestDocumentFile), "a saved test opens");
    fuzz::Check(again.OnSaveDocument(second), "a reopened test saves");
    fuzz::Check(fuzz::ReadBack(first) == fuzz::ReadBack(second), "save, open, save gives the same bytes");
    return 0;
}
