// The parts of plandesk's window take the panes and hooks they need, never the window itself, and the
// part that serves a report interface implements it: the session is what the project loading, the panel
// readers, the import, the save and the configuration archive report to; the window keeps only the
// object tree's handlers.
#include "designer/designer_dialogs.h"
#include "designer/designer_session.h"
#include "designer/designer_tree_handlers.h"
#include "designer/main_window.h"
#include "designer/panel_remover.h"
#include "designer/plan_desk_host.h"

#include <gtest/gtest.h>

#include <type_traits>

TEST(DesignerPanes, EachPartServesItsOwnReportsAndTakesNoWindow)
{
    EXPECT_TRUE((std::is_base_of_v<TProjectLoadSink, TDesignerSession>));
    EXPECT_TRUE((std::is_base_of_v<TPanelReadSink, TDesignerSession>));
    EXPECT_TRUE((std::is_base_of_v<TImportSink, TDesignerSession>));
    EXPECT_TRUE((std::is_base_of_v<TProjectSaveSink, TDesignerSession>));
    EXPECT_TRUE((std::is_base_of_v<TConfigArchiveSink, TDesignerSession>));

    EXPECT_TRUE((std::is_base_of_v<TDesignerTreeHandlers, TMainWindow>));
    EXPECT_FALSE((std::is_base_of_v<TProjectLoadSink, TMainWindow>));
    EXPECT_FALSE((std::is_base_of_v<TPanelReadSink, TMainWindow>));
    EXPECT_FALSE((std::is_base_of_v<TImportSink, TMainWindow>));
    EXPECT_FALSE((std::is_base_of_v<TProjectSaveSink, TMainWindow>));
    EXPECT_FALSE((std::is_base_of_v<TConfigArchiveSink, TMainWindow>));

    EXPECT_FALSE((std::is_constructible_v<TDesignerSession, TMainWindow&, const TMainWindowParts&>));
    EXPECT_FALSE((std::is_constructible_v<TDesignerDialogs, TMainWindow&>));
    EXPECT_FALSE((std::is_constructible_v<TPlanDeskHost, TMainWindow&>));
    EXPECT_FALSE((std::is_constructible_v<TPanelRemover, TMainWindow&>));
}
