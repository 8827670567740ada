// The document manager's choice of template for a "net:" name: the one whose extension ends the
// name, else the first; the name handed over without its quotes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DocNetManager.h"
#include "DocTemplate.h"

namespace {

// A template that opens nothing and records the names it was asked to open.
class RecordingTemplate : public CDocTemplate {
public:
    RecordingTemplate(const char* ext, std::vector<std::string>& log, const char* tag)
        : CDocTemplate(0, nullptr, nullptr, nullptr), m_log(log), m_tag(tag) {
        m_strDocStrings = CString("\n\n\n\n") + ext + "\n\n";
    }
    POSITION GetFirstDocPosition() const override { return nullptr; }
    CDocument* GetNextDoc(POSITION&) const override { return nullptr; }
    CDocument* OpenDocumentFile(LPCTSTR name, BOOL) override {
        m_log.push_back(m_tag + " " + name);
        return nullptr;
    }
    void SetDefaultTitle(CDocument*) override {}

private:
    std::vector<std::string>& m_log;
    std::string m_tag;
};

TEST(DocNetManager, TheTemplateWhoseExtensionEndsTheNameOpensItElseTheFirst) {
    std::vector<std::string> log;
    CDocNetManager manager;
    manager.AddDocTemplate(new RecordingTemplate(".txt", log, "text"));
    manager.AddDocTemplate(new RecordingTemplate(".qcsv", log, "cards"));
    for (const char* name : {"net:id;cards.QCSV", "\"net:;notes.txt\" extra", "net:id;plain",
                             "\"net:id;a.qcsv"})
        EXPECT_EQ(manager.OpenDocumentFile(name), nullptr) << name;
    EXPECT_EQ(log, (std::vector<std::string>{"cards net:id;cards.QCSV", "text net:;notes.txt",
                                             "text net:id;plain", "cards net:id;a.qcsv"}));
}

}  // namespace
