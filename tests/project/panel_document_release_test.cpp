// A panel read from its file keeps the values it read, not the file's parsed document: once the document
// is dropped, what stays of a read panel is its own objects, far less than the document itself.
#include "model/kelto/kelto_panel.h"
#include "model/plans/master_object.h"
#include "model/vostrel/vostrel_panel.h"
#include "project/designer_project_loader.h"
#include "project/kelto_panel_file.h"
#include "project/panel_read_context.h"
#include "project/project_document.h"
#include "project/project_root_file.h"
#include "project/vostrel_panel_file.h"
#include "project_test_support.h"
#include "site_fixture.h"

#include <gtest/gtest.h>

#include <QDomDocument>

#include "sanitizers.h"
#include <cstddef>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#ifdef VANTOR_SANITIZED
// The sanitizer's own allocator keeps the count (its runtime defines this; the header is not always there).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

using vantor::fixture::TSite;
using vantor::fixture::TSiteOptions;
using namespace vantor::test;

namespace {

// Bytes of the heap in use by the process (every arena, large blocks included).
std::ptrdiff_t HeapInUse()
{
#ifdef VANTOR_SANITIZED
    return static_cast<std::ptrdiff_t>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return static_cast<std::ptrdiff_t>(info.uordblks + info.hblkhd);
#endif
}

struct TFamilyCase {
    const char* Name;
    bool Vostrel;
};

void PrintTo(const TFamilyCase& family, std::ostream* out)
{
    *out << family.Name;
}

class PanelDocumentRelease : public ::testing::TestWithParam<TFamilyCase> { };

// Reads the panel file into a new monitor panel; the panel outlives the parsed document.
std::shared_ptr<void> ReadPanel(const QByteArray& bytes, bool vostrel, TPanelReadContext& context)
{
    const QDomDocument document = TProjectDocument::Parse(bytes, QStringLiteral("panel.kvp"));
    if (vostrel) {
        auto panel = std::make_shared<TVostrelPanel>(TProgramMode::Monitor);
        TVostrelPanelFile::ProcessVostrelPanelNode(
            *panel, document.documentElement(), TDesignerProjectLoader::PanelFileVersion, context);
        return panel;
    }
    auto panel = std::make_shared<TKeltoPanel>(TProgramMode::Monitor);
    TKeltoPanelFile::ProcessKeltoPanelNode(*panel, document.documentElement(), context);
    return panel;
}

TEST_P(PanelDocumentRelease, AReadPanelHoldsFarLessThanItsParsedFile)
{
    const TFamilyCase& family = GetParam();
    TSiteOptions options;
    options.FirePanels = 0;
    options.VostrelPanels = family.Vostrel ? 1 : 0;
    options.KeltoPanels = family.Vostrel ? 0 : 1;
    TSite site(options);
    const QString work = FreshFolder();
    ASSERT_EQ(Save(site.Plans, site.Master, work), QString());
    const QUuid id = family.Vostrel ? site.VostrelPanels[0]->ID : site.KeltoPanels[0]->ID;
    const QByteArray bytes = ReadAll(work).at(TProjectRootFile::PanelFilePath(id));

    TMasterObject master(TProgramMode::Monitor);
    TReadRecorder recorder;
    TPanelReadContext context(master, recorder, work);
    // The first read fills what every later one shares (item pictures, icon lists).
    std::vector<std::shared_ptr<void>> panels { ReadPanel(bytes, family.Vostrel, context) };

    std::ptrdiff_t before = HeapInUse();
    std::ptrdiff_t documentBytes = 0;
    {
        const QDomDocument document = TProjectDocument::Parse(bytes, QStringLiteral("panel.kvp"));
        documentBytes = HeapInUse() - before;
    }
    ASSERT_GT(documentBytes, 0) << "the heap figure does not follow allocations";

    constexpr int Reads = 8;
    before = HeapInUse();
    for (int i = 0; i < Reads; ++i)
        panels.push_back(ReadPanel(bytes, family.Vostrel, context));
    const std::ptrdiff_t perPanel = (HeapInUse() - before) / Reads;
    RecordProperty("file_bytes", int(bytes.size()));
    RecordProperty("document_bytes", int(documentBytes));
    RecordProperty("panel_bytes", int(perPanel));
    // A panel that kept any node of its document would keep all of it.
    EXPECT_LT(perPanel, documentBytes / 2)
        << family.Name << " panel file of " << bytes.size() << " bytes: its document takes " << documentBytes
        << " bytes, a panel read from it " << perPanel;
}

INSTANTIATE_TEST_SUITE_P(Families, PanelDocumentRelease,
    ::testing::Values(TFamilyCase { "Vostrel", true }, TFamilyCase { "Kelto", false }),
    [](const ::testing::TestParamInfo<TFamilyCase>& info) { return std::string(info.param.Name); });

} // namespace
