#pragma once

// A test classified through the program's own headless path, opened as the
// review screen opens it: the document with the figures its .hol holds, the
// sample and trend store, the beat list, the templates and the arrhythmia
// table.
#include <memory>
#include <string>

#include "classify/HeadlessClassification.h"
#include "data/CArrhythmia.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/CTemplate.h"
#include "printing/ReportPainter.h"

namespace printtest {

struct ClassifiedTest {
    // Classifies `ecg` into `folder`; `error` says why when it fails.
    bool Open(const std::string& ecg, const std::string& folder, std::string& error)
    {
        classify::Options options;
        options.sampleFile = ecg;
        options.folder = folder;
        const classify::Result result = classify::Classify(options);
        if (!result.ok) {
            error = result.error;
            return false;
        }
        if (!doc.OnOpenDocument(result.baseName + ".hol")) {
            error = "the .hol does not open";
            return false;
        }
        data.SetDocument(&doc);
        // The store reads as many records as the document says the test has.
        data.AllocateTrendArrays(doc.GetTrendRecordCount());
        if (!data.OpenSampleFile(result.baseName + ".ecg") || !data.ReadTrendFile(result.baseName + ".trd") ||
            !beats.ReadBeatFile(result.baseName + ".bit") ||
            !templates.ReadTemplateFile(result.baseName + ".tpt")) {
            error = "the test's files do not read";
            return false;
        }
        if (data.GetRecordCount() < 1) {
            error = "the test has no trend records";
            return false;
        }
        // As the review screen does once the records are loaded: figures
        // the test was saved without are computed, none are here.
        doc.EnsureAnalysisFigures(data, &beats);
        return true;
    }
    PrintSources Sources() { return {&doc, &data, &beats, &templates, doc.GetArrhythmia()}; }

    COndrimaDoc doc;
    CDataManager data;
    CBeatList beats;
    CTemplate templates;
};

} // namespace printtest
