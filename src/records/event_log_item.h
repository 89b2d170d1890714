#pragma once
// One event row: what happened (panel, zone, device, state text, event type), when, and whether and by
// whom it was confirmed. The event list owns the rows; its widget for a row draws these values and
// is told to repaint through TEventLogItemView.
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>
#include <QUuid>
#include <QtGlobal>

class QObject;
class TsensorObject;

// The widget that shows a row; the row asks it to repaint after a visible change.
class TEventLogItemView {
public:
    virtual ~TEventLogItemView() = default;
    virtual void Repaint() = 0;
};

class TeventLogItem {
public:
    // ParItem: the container the row is shown in (not owned). New ID; date and time now; black text,
    // no background, text size 12; no confirmation time; no sensor.
    TeventLogItem(QObject* ParItem, bool IBothLogs, qint32 EventType);

    const QUuid& ID() const { return FID; }
    QObject* ParItem() const { return FparItem; }

    // Texts of the left and right labels of lines 2 to 4.
    const QString& Line2L() const { return SLine2L; }
    const QString& Line2R() const { return SLine2R; }
    const QString& Line3L() const { return SLine3L; }
    const QString& Line3R() const { return SLine3R; }
    const QString& Line4L() const { return SLine4L; }
    const QString& Line4R() const { return SLine4R; }
    void SetLine2L(const QString& v) { SLine2L = v; }
    void SetLine2R(const QString& v) { SLine2R = v; }
    void SetLine3L(const QString& v) { SLine3L = v; }
    void SetLine3R(const QString& v) { SLine3R = v; }
    void SetLine4L(const QString& v) { SLine4L = v; }
    void SetLine4R(const QString& v) { SLine4R = v; }

    QDate EDate() const { return SDate; }
    void SetEDate(const QDate& d);
    QTime ETime() const { return STime; }
    void SetETime(const QTime& t);

    quint32 TextColor() const { return FtextColor; }
    void SetTextColor(quint32 argb) { FtextColor = argb; }
    // The colour given when the visuals are built.
    quint32 BackGround() const { return FBackground; }
    // Sets the fill colour shown and repaints; BackGround keeps its value.
    void SetBackground(quint32 argb);
    quint32 FillColor() const { return FFillColor; }
    float TextSize() const { return FtextSize; }
    void SetTextSize(float size);

    bool BothLogs() const { return FbothLogs; }
    void SetBothLogs(bool v) { FbothLogs = v; }

    bool Confirmed() const { return Fconfirmed; }
    // Only the first confirmation counts: it marks the row confirmed and, for a row that needs
    // confirmation, records now as the confirmation time. Later writes change nothing.
    void SetConfirmed(bool value);
    // Sets the confirmation time directly (the login row does this).
    void setConfirmed(const QDateTime& when) { FconfirmedDate = when; }
    // Invalid when the row has no confirmation time.
    const QDateTime& ConfirmedDate() const { return FconfirmedDate; }
    const QString& ConfirmedBy() const { return FconfirmedBy; }
    void SetConfirmedBy(const QString& v) { FconfirmedBy = v; }

    const QString& EventState() const { return FEventState; }
    void SetEventState(const QString& v) { FEventState = v; }
    const QString& EventDevice() const { return FeventDevice; }
    void SetEventDevice(const QString& v) { FeventDevice = v; }
    const QString& EventZone() const { return FeventZone; }
    void SetEventZone(const QString& v) { FeventZone = v; }
    const QString& EventPanel() const { return FeventPanel; }
    void SetEventPanel(const QString& v) { FeventPanel = v; }
    qint32 row() const { return Frow; }
    void Setrow(qint32 v) { Frow = v; }
    TsensorObject* sensor() const { return Fsensor; }
    void Setsensor(TsensorObject* s) { Fsensor = s; }
    qint32 EventType() const { return FeventType; }
    void SetEventType(qint32 v) { FeventType = v; }
    // The intruder area, zone, output or siren the row reports on (null for none), and whether the
    // report is an alarm of it. Kept by GUID: the list looks the item up in the site when it acts, so a
    // row never holds on to an item the site has freed.
    const QUuid& ItemID() const { return FItemID; }
    bool ItemAlarm() const { return FItemAlarm; }
    void SetItem(const QUuid& itemId, bool alarm)
    {
        FItemID = itemId;
        FItemAlarm = alarm;
    }

    // "yyyy/mm/dd" of EDate and "hh:nn:ss " of ETime (trailing blank), "/" and ":" being the locale's
    // date and time separators.
    QString StringDate(const QLocale& locale = QLocale()) const;
    QString StringTime(const QLocale& locale = QLocale()) const;
    // What the date and time labels show: "yyyy/mm/dd  " (two blanks) and "hh:nn:ss ".
    QString DateLabelText(const QLocale& locale = QLocale()) const;
    QString TimeLabelText(const QLocale& locale = QLocale()) const { return StringTime(locale); }
    // "yyyy/mm/dd hh:nn:ss " of the confirmation time; empty when there is none.
    QString ConfirmedOn(const QLocale& locale = QLocale()) const;

    // The locale's separators as the date and time patterns use them.
    static QString DateSeparator(const QLocale& locale);
    static QString TimeSeparator(const QLocale& locale);

    TEventLogItemView* View() const { return FView; }
    void SetView(TEventLogItemView* view) { FView = view; }
    void Repaint();

private:
    QUuid FID;
    QObject* FparItem;
    QString SLine2L, SLine2R, SLine3L, SLine3R, SLine4L, SLine4R;
    QDate SDate;
    QTime STime;
    quint32 FtextColor = 0xFF000000;
    quint32 FBackground = 0x00000000;
    quint32 FFillColor = 0x00000000;
    float FtextSize = 12.0f;
    bool FbothLogs;
    bool Fconfirmed = false;
    QString FconfirmedBy;
    QDateTime FconfirmedDate;
    QString FEventState, FeventDevice, FeventZone, FeventPanel;
    qint32 Frow = 0;
    TsensorObject* Fsensor = nullptr;
    qint32 FeventType;
    QUuid FItemID;
    bool FItemAlarm = false;
    TEventLogItemView* FView = nullptr;
};
