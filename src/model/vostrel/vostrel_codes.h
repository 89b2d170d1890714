#pragma once
// The three panel codes of a Vostrel panel (engineer, maintenance, duress), kept exactly as the panel
// export gives them. They are panel secrets: nothing logs or shows them.
#include <QString>

class TVostrelCodes {
public:
    TVostrelCodes(const QString& PEngCode, const QString& PMaiCode, const QString& PAmbushCode)
        : FEngCode(PEngCode)
        , FMaiCode(PMaiCode)
        , FAmbushCode(PAmbushCode)
    {
    }

    const QString& EngCode() const { return FEngCode; }
    const QString& MaiCode() const { return FMaiCode; }
    const QString& AmbushCode() const { return FAmbushCode; }

private:
    QString FEngCode;
    QString FMaiCode;
    QString FAmbushCode;
};
