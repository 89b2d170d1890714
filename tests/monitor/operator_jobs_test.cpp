// The operator's command jobs, field by field: the fire panel, zone and device writes and the intruder
// write jobs with their arm modes, area words and codes.
#include "monitor/operator_jobs.h"

#include "fire_link/bulk_command.h"
#include "fire_link/operation.h"
#include "intruder_link/kelto_bulk_commands.h"
#include "intruder_link/vostrel_bulk_commands.h"
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_siren.h"
#include "model/kelto/kelto_zone.h"
#include "model/vostrel/vostrel_area.h"
#include "model/vostrel/vostrel_pgm.h"
#include "model/vostrel/vostrel_zone.h"
#include "monitor_test_support.h"
#include "site_fixture.h"

#include <gtest/gtest.h>

namespace {

using Mask = std::array<std::uint8_t, 4>;

// Holds one write as a priority flag, a register taken from WordCommand and a value taken from
// Address.
struct WriteSeen {
    bool Priority;
    int Register;
    int Value;
};

// Takes the operation of the job's command at index and checks that it is a Write with register
// type 0. It returns the register from WordCommand and the value from Address. EXPECT is used
// rather than ASSERT, so the fields are still returned when a check fails.
WriteSeen writeOf(const TBulkCommand& job, int index)
{
    const TOperation* op = job.Commands().at(std::size_t(index))->Operation();
    const ToperationParams* p = op->OperationParams();
    EXPECT_EQ(p->CommandType, ToperationParams::Write);
    EXPECT_EQ(p->RegType, 0);
    return { op->IsPriority(), p->WordCommand, p->Address };
}

// Sets up a panel at localhost port 1502 with one zone of index 12. The zone is moved into the
// panel, and Zone keeps the pointer AddZone returns.
class FirePanelJobs : public ::testing::Test {
protected:
    FirePanelJobs()
    {
        Panel.SetIP("127.0.0.1");
        Panel.Setport("1502");
        // Called after the IP and port are set; the jobs below are compared against the CommParams
        // that result.
        Panel.setCommparams();
        auto zone = std::make_unique<TzoneObject>();
        zone->SetxmlZoneIndex(12);
        Zone = Panel.AddZone(std::move(zone));
    }
    // Builds a monitor-mode sensor of the given type as device 5 on loop 1. The sensor is not
    // added to Zone.
    std::unique_ptr<TsensorObject> Device(const QString& type)
    {
        auto sensor = std::make_unique<TsensorObject>(TProgramMode::Monitor);
        sensor->SetsensType(type);
        sensor->SetloopIndex("1");
        sensor->SetNumberinTview("5");
        sensor->setSensorType();
        return sensor;
    }
    TPanelObject Panel;
    TzoneObject* Zone = nullptr;
};

TEST_F(FirePanelJobs, PanelButtonsWriteTheirValueToTheCommandRegister)
{
    // Each case holds a button name, the value it writes, its text key, its fallback text and the
    // mail event it raises.
    struct Case {
        const char* Button;
        int Value;
        const char* Key;
        const char* Fallback;
        TEventType Mail;
    };
    // The buttons write the values 1 to 9 in this order. Only ResetPnlBtn and EvacuateBtn raise a
    // mail event, and DelayOverrideBtn has an empty key and fallback.
    const Case cases[] = {
        { "ResetPnlBtn", 1, "log_event_command_reset", "Reset", TEventType::Reset },
        { "EvacuateBtn", 2, "log_event_command_evacuate", "Evacuate", TEventType::Evacuate },
        { "SilenceBuzzerBtn", 3, "log_event_command_silence_buzzer", "Silence Buzzer", TEventType::None },
        { "SounderSilenceBtn", 4, "log_event_command_silence_sounder", "Silence Sounder", TEventType::None },
        { "DelayOverrideBtn", 5, "", "", TEventType::None },
        { "ResetAllBtn", 6, "log_event_command_reset_all", "Reset All", TEventType::None },
        { "EvacuateAllBtn", 7, "log_event_command_evacuate_all", "Evacuate All", TEventType::None },
        { "SilenceBuzzerAllBtn", 8, "log_event_command_silence_buzzer_all", "Silence Buzzer All",
            TEventType::None },
        { "SounderSilenceAllBtn", 9, "log_event_command_silence_sounder_all", "Silence Sounder All",
            TEventType::None },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Button);
        const auto button = TOperatorJobs::PanelButton(c.Button);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->Key, c.Key);
        EXPECT_EQ(button->Fallback, c.Fallback);
        EXPECT_EQ(button->Mail, c.Mail);
        // The job is built from the value the button lookup returns, not from the case's own
        // value.
        const auto job = TOperatorJobs::PanelCommand(Panel, button->Value, nullptr);
        ASSERT_EQ(job->Commands().size(), 1u);
        const TOperation* op = job->Commands().front()->Operation();
        EXPECT_EQ(op->Name(), "PANEL_WRITE");
        // The operation uses the panel's own connection parameters.
        EXPECT_EQ(op->CommParams(), Panel.CommParams());
        const WriteSeen w = writeOf(*job, 0);
        EXPECT_TRUE(w.Priority);
        EXPECT_EQ(w.Register, 500);
        EXPECT_EQ(w.Value, c.Value);
        EXPECT_EQ(job->Panel, &Panel);
        EXPECT_EQ(job->Zone, nullptr);
    }
    // Names match exactly.
    EXPECT_FALSE(TOperatorJobs::PanelButton("resetpnlbtn"));
    EXPECT_FALSE(TOperatorJobs::PanelButton("ResetPnlBtn "));
}

// Worked: zone index 12 writes 120 to disable and 121 to enable, to register 503, with an
// operation named WRITE rather than PANEL_WRITE.
TEST_F(FirePanelJobs, ZoneWritesTenTimesItsIndexPlusTheEnableBit)
{
    for (const bool enabling : { false, true }) {
        const auto job = TOperatorJobs::ZoneCommand(Panel, *Zone, enabling, nullptr);
        ASSERT_EQ(job->Commands().size(), 1u);
        EXPECT_EQ(job->Commands().front()->Operation()->Name(), "WRITE");
        const WriteSeen w = writeOf(*job, 0);
        EXPECT_TRUE(w.Priority);
        EXPECT_EQ(w.Register, 503);
        EXPECT_EQ(w.Value, enabling ? 121 : 120);
        EXPECT_EQ(job->Zone, Zone);
        EXPECT_EQ(job->Panel, &Panel);
    }
}

// A device job holds two operations: a priority write first, then a read-back of normal priority.
TEST_F(FirePanelJobs, DeviceJobsWriteFirstThenReadBack)
{
    // Type "21" gives the OUTPUT2 group with a channel offset of 2.
    auto module = Device("21"); // two inputs, then two outputs
    ASSERT_EQ(module->SensorGroup(), "OUTPUT2");
    ASSERT_EQ(module->ChannelOffset(), 2);

    const auto enable = TOperatorJobs::SensorEnableCommand(Panel, *Zone, *module, false, nullptr);
    // Building the job also copies the panel's connection parameters onto the device.
    EXPECT_EQ(module->CommParams(), Panel.CommParams()) << "the device takes its panel's connection";
    ASSERT_EQ(enable->Commands().size(), 2u);
    EXPECT_EQ(enable->Commands()[0]->Operation()->Name(), "WRITE");
    EXPECT_TRUE(enable->Commands()[0]->Operation()->IsPriority());
    EXPECT_EQ(enable->Commands()[0]->Operation()->OperationParams()->Address,
        module->PrepareEnableDisable(false)->Address);
    // The enable read-back is READ_GENERAL_STATE, while the channel read-back below is READ_IO.
    EXPECT_EQ(enable->Commands()[1]->Operation()->Name(), "READ_GENERAL_STATE");
    EXPECT_TRUE(enable->Commands()[1]->Operation()->IsNormal());
    EXPECT_EQ(enable->Sensor, module.get());
    EXPECT_EQ(enable->Zone, Zone);
    EXPECT_EQ(enable->Panel, &Panel);

    // The module's first output switch writes channel 3, the second channel 4.
    for (const auto& [name, channel] :
        { std::pair { "pup_output2_CH1", 3 }, std::pair { "pup_output2_CH2", 4 } }) {
        SCOPED_TRACE(name);
        // With offset 2, CH1 maps to channel 3 and CH2 to channel 4.
        ASSERT_EQ(TOperatorJobs::SwitchChannel(name, module->ChannelOffset()), channel);
        const auto job = TOperatorJobs::SensorChannelCommand(Panel, *Zone, *module, channel, true, nullptr);
        ASSERT_EQ(job->Commands().size(), 2u);
        const ToperationParams* p = job->Commands()[0]->Operation()->OperationParams();
        EXPECT_EQ(p->WordCommand, module->PrepareChannelWrite(channel, true)->WordCommand);
        EXPECT_EQ(p->Address, module->PrepareChannelWrite(channel, true)->Address);
        EXPECT_EQ(job->Commands()[1]->Operation()->Name(), "READ_IO");
    }
}

#ifdef VANTOR_FIRE_PANEL_SIM

// The read-back after a device command asks the panel where the poller reads the device: by the panel
// type's own register map, which for the four-loop and eight-loop panels with 200 zones differs from the
// device's own address plan.
TEST(OperatorJobs, DeviceReadBacksAskThePanelTypesOwnRegisters)
{
    // Each case holds a panel type, the device's loop and number, the system flag, and the two
    // registers its read-backs must ask for: first the general register, then the module register.
    struct Case {
        int type;
        int loop;
        int number;
        bool system;
        int general;
        int module;
    };
    // Worked: type 0, loop 2, number 7 reads 2006 and then 5257, while type 2 with the same device
    // reads 1256 and then 5256.
    const Case cases[] = {
        { 0, 2, 7, false, 2006, 5257 },
        { 1, 1, 21, false, 1020, 5021 },
        { 2, 2, 7, false, 1256, 5256 },
        { 2, 2, 21, false, 1270, 5270 },
        { 2, 5, 1, false, 2000, 6000 },
        { 3, 1, 5, false, 1004, 5004 },
        { 2, 3, 4, true, 303, 5503 },
    };
    // One simulator serves all cases, and each case builds a fresh panel aimed at it.
    vantor::test::SimulatorProcess sim(VANTOR_FIRE_PANEL_SIM, {});
    ASSERT_EQ(sim.Ports.size(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1, loop %2, number %3")
                         .arg(c.type)
                         .arg(c.loop)
                         .arg(c.number)
                         .toStdString());
        TPanelObject panel;
        panel.SetIP("127.0.0.1");
        panel.Setport(QString::number(sim.Ports[0]));
        panel.SetPanelType(std::int16_t(c.type));
        panel.setCommparams();
        TzoneObject* zone = panel.AddZone(std::make_unique<TzoneObject>());
        TsensorObject device(TProgramMode::Monitor);
        device.SetsensType("21");
        device.SetloopIndex(QString::number(c.loop));
        device.SetNumberinTview(QString::number(c.number));
        device.SetIsSystemSensor(c.system);
        device.setSensorType();
        const auto enable = TOperatorJobs::SensorEnableCommand(panel, *zone, device, true, nullptr);
        const auto channel = TOperatorJobs::SensorChannelCommand(panel, *zone, device, 3, true, nullptr);
        // The log is cleared so it holds only the two read-backs that follow.
        sim.Command("clear");
        for (const TBulkCommand* job : { enable.get(), channel.get() }) {
            // Index 1 is the read-back, the second operation of each job.
            TOperation* readBack = job->Commands().at(1)->Operation();
            // The start value of -9 means a read that never sets success fails the check.
            int success = -9;
            readBack->read(success, nullptr);
            EXPECT_EQ(success, 0);
        }
        QStringList reads;
        // Keeps log lines whose third field is "4" and collects their fourth field as the register
        // read.
        for (const QString& line : sim.Command("log"))
            if (line.section(' ', 2, 2) == "4")
                reads << line.section(' ', 3, 3);
        // The enable job's read comes first and the channel job's second, so the expected order is
        // general register, then module register.
        EXPECT_EQ(reads, QStringList({ QString::number(c.general), QString::number(c.module) }));
    }
}

#endif

// The channel is the switch's number plus the device's offset. The lowercase "Ch1" name still
// gives 1, and a name that is not an output switch gives 0.
TEST(OperatorJobs, OutputSwitchChannelsCountFromTheDevicesFirstOutput)
{
    struct Case {
        const char* Name;
        int Offset;
        int Channel;
    };
    const Case cases[] = {
        { "Pup_output1_Ch1", 0, 1 },
        { "pup_output2_CH1", 2, 3 },
        { "pup_output2_CH2", 2, 4 },
        { "Pup_output4_CH1", 0, 1 },
        { "Pup_output4_CH2", 0, 2 },
        { "Pup_output4_CH3", 0, 3 },
        { "Pup_output4_CH4", 0, 4 },
        // An offset moves the third and fourth output too.
        { "Pup_output4_CH3", 2, 5 },
        { "Pup_output4_CH4", 2, 6 },
        { "PopUp_1_switch", 0, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TOperatorJobs::SwitchChannel(c.Name, c.Offset), c.Channel) << c.Name << " +" << c.Offset;
}

// Area n sets bit n % 8 of byte n / 8. Worked: 9 gives byte 1, bit 1 = 0x02, and 20 gives byte 2,
// bit 4 = 0x10. Indices outside 0 to 31 give no mask at all.
TEST(OperatorJobs, AreaMaskIsTheAreasBitLowByteFirst)
{
    struct Case {
        int Index;
        std::optional<Mask> Bytes;
    };
    const Case cases[] = {
        { 0, Mask { 0x01, 0x00, 0x00, 0x00 } },
        { 3, Mask { 0x08, 0x00, 0x00, 0x00 } },
        { 9, Mask { 0x00, 0x02, 0x00, 0x00 } },
        { 15, Mask { 0x00, 0x80, 0x00, 0x00 } },
        // Areas 16 and above get their own bit in the upper word.
        { 16, Mask { 0x00, 0x00, 0x01, 0x00 } },
        { 20, Mask { 0x00, 0x00, 0x10, 0x00 } },
        { 31, Mask { 0x00, 0x00, 0x00, 0x80 } },
        // No bit names these: never another area's bit.
        { 32, std::nullopt },
        { 40, std::nullopt },
        { -1, std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TOperatorJobs::AreaMask(c.Index), c.Bytes) << "area " << c.Index;
}

// Only exactly four or six ASCII digits pass. Full-width digits, spaces, letters and the empty
// string are rejected.
TEST(OperatorJobs, PanelCodeIsFourOrSixDigits)
{
    for (const char* code : { "1234", "000000", "987654" })
        EXPECT_TRUE(TOperatorJobs::IsValidPanelCode(code)) << code;
    for (const char* code : { "", "123", "12345", "1234567", "12a4", "12 456", "１２３４", "CANCELED" })
        EXPECT_FALSE(TOperatorJobs::IsValidPanelCode(QString::fromUtf8(code))) << code;
}

// Builds a site with no fire panels, one Vostrel panel and one Kelto panel. The accessors return
// the first panel of each kind.
class IntruderJobs : public ::testing::Test {
protected:
    IntruderJobs()
    {
        vantor::fixture::TSiteOptions options;
        options.FirePanels = 0;
        options.VostrelPanels = 1;
        options.KeltoPanels = 1;
        Site = std::make_unique<vantor::fixture::TSite>(options);
    }
    TVostrelPanel& Vostrel() { return *Site->VostrelPanels.front(); }
    TKeltoPanel& Kelto() { return *Site->KeltoPanels.front(); }
    std::unique_ptr<vantor::fixture::TSite> Site;
};

TEST_F(IntruderJobs, AreaCommandsCarryTypeModeMaskAndCode)
{
    TVostrelArea& area = *Vostrel().VostrelAreas().at(3);
    // Index 3 gives the mask 0x08 in the low byte, as checked below.
    ASSERT_EQ(area.IndexPosition, 3);
    struct Case {
        const char* Button;
        int Type;
        int Mode;
    };
    // Arming is type 10 with mode 0 for full, 1 for stay and 2 for sleep; disarming is type 11
    // with mode 0.
    const Case cases[] = {
        { "EareaFullBtn", 10, 0 },
        { "EAreaStayBtn", 10, 1 },
        { "EareaSleepBtn", 10, 2 },
        { "EareaDisarmBtn", 11, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Button);
        const auto command = TOperatorJobs::AreaButton(c.Button);
        ASSERT_TRUE(command);
        const auto job = TOperatorJobs::VostrelAreaCommand(Vostrel(), area, *command, "1234");
        ASSERT_TRUE(job);
        EXPECT_EQ(job->CommandType, c.Type);
        EXPECT_TRUE(job->isPriority);
        EXPECT_EQ(job->GuardByte, c.Mode);
        EXPECT_EQ(job->GuardGroup, (Mask { 0x08, 0x00, 0x00, 0x00 }));
        // The code is carried unchanged in TainaMainaField.
        EXPECT_EQ(job->TainaMainaField, "1234");
        EXPECT_EQ(job->EArea, &area);
        EXPECT_EQ(job->Ezone, nullptr);
        EXPECT_EQ(job->IP, Vostrel().IP);
        EXPECT_EQ(job->Port, Vostrel().Port);
        EXPECT_TRUE(job->CommandList.empty()) << "a write job opens its own session";
    }
    // Button names are matched exactly, so a suffixed name finds nothing.
    EXPECT_FALSE(TOperatorJobs::AreaButton("EareaFullBtn2"));

    // Kelto areas take the same fields.
    TKeltoArea& karea = *Kelto().KeltoAreas().front();
    // Worked: area 9 sets byte 1, bit 1, giving the mask 00 02 00 00.
    karea.indexPosition = 9;
    const auto kjob
        = TOperatorJobs::KeltoAreaCommand(Kelto(), karea, TOperatorJobs::TAreaCommand::Stay, "654321");
    ASSERT_TRUE(kjob);
    EXPECT_EQ(kjob->CommandType, 10);
    EXPECT_EQ(kjob->GuardByte, 1);
    EXPECT_EQ(kjob->GuardGroup, (Mask { 0x00, 0x02, 0x00, 0x00 }));
    EXPECT_EQ(kjob->EArea, &karea);
    // An area no bit can name makes no job.
    karea.indexPosition = 32;
    EXPECT_EQ(
        TOperatorJobs::KeltoAreaCommand(Kelto(), karea, TOperatorJobs::TAreaCommand::Full, "1234"), nullptr);
}

TEST_F(IntruderJobs, AllAreasAndItemJobs)
{
    struct Case {
        const char* Button;
        int Type;
        int Mode;
    };
    // Each all-areas button uses the same type and mode as the matching area button, but with
    // every mask bit set and no area attached.
    const Case cases[] = {
        { "VostrelArmAllAreasBtnPup", 10, 0 },
        { "VostrelPanelPupStayBtn", 10, 1 },
        { "VostrelPanelPupSleepBtn", 10, 2 },
        { "VostrelPanelPupDisarmBtn", 11, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Button);
        const auto command = TOperatorJobs::AllAreasButton(c.Button);
        ASSERT_TRUE(command);
        const auto job = TOperatorJobs::VostrelAllAreasCommand(Vostrel(), *command, "1234");
        EXPECT_EQ(job->CommandType, c.Type);
        EXPECT_EQ(job->GuardByte, c.Mode);
        EXPECT_EQ(job->GuardGroup, (Mask { 0xFF, 0xFF, 0xFF, 0xFF }));
        EXPECT_EQ(job->EArea, nullptr);
        EXPECT_EQ(job->VostrelPanel, &Vostrel());
    }

    TVostrelArea& area = *Vostrel().VostrelAreas().front();
    TVostrelZone* zone = area.VostrelZones().first();
    TVostrelPGM* pgm = area.VostrelPGMs().first();
    // Zone bypass is type 7 and PGM set is type 9. A six-digit code is accepted here too.
    const auto zjob = TOperatorJobs::VostrelZoneBypass(Vostrel(), *zone, "1234");
    EXPECT_EQ(zjob->CommandType, 7);
    EXPECT_TRUE(zjob->isPriority);
    EXPECT_EQ(zjob->Ezone, zone);
    EXPECT_EQ(zjob->TainaMainaField, "1234");
    const auto pjob = TOperatorJobs::VostrelPGMSet(Vostrel(), *pgm, "123456");
    EXPECT_EQ(pjob->CommandType, 9);
    EXPECT_EQ(pjob->EPGM, pgm);

    TKeltoArea& karea = *Kelto().KeltoAreas().front();
    TKeltoZone* kzone = karea.KeltoZones()->front().get();
    TKeltoSiren* siren = karea.KeltoSirens()->front().get();
    // Kelto zone bypass is type 7, like Vostrel's, and siren bypass is type 8.
    const auto kz = TOperatorJobs::KeltoZoneBypass(Kelto(), *kzone, "1234");
    EXPECT_EQ(kz->CommandType, 7);
    EXPECT_EQ(kz->Ezone, kzone);
    const auto ks = TOperatorJobs::KeltoSirenBypass(Kelto(), *siren, "1234");
    EXPECT_EQ(ks->CommandType, 8);
    EXPECT_EQ(ks->ESiren, siren);
    EXPECT_TRUE(ks->isPriority);
}

} // namespace
