#pragma once
// A plan's card in the plan strip: the plan's name over its picture, with a remove button in the
// picture's bottom-right corner. A click selects the plan, a double-click opens the plan edit panel.
// The card refers to its plan by GUID only: the controller looks the plan up when the card is used.
#include <QFrame>
#include <QImage>
#include <QUuid>

class QLabel;
class QToolButton;

class TPlanCard : public QFrame {
    Q_OBJECT
public:
    static const QString NormalStyle; // "PanelPreviewNormal"
    static const QString HighlightedStyle; // "PanelPreviewHighlighted"

    TPlanCard(const QUuid& planId, const QString& name, const QImage& picture, bool removeButton,
        QWidget* parent = nullptr);

    const QUuid& PlanID() const { return FPlanID; }
    void SetName(const QString& name);
    QString Name() const;
    void SetPicture(const QImage& picture);
    // Card style: normal or highlighted (the selected plan).
    void SetHighlighted(bool on);
    bool Highlighted() const { return FHighlighted; }
    // The tint of the picture's area (ARGB; 0 for none): the selected plan, or the owner of the selected
    // sub-zone in that sub-zone's line colour.
    void SetAreaFill(std::uint32_t argb);
    std::uint32_t AreaFill() const { return FAreaFill; }
    QToolButton* RemoveBtn() const { return FRemove; }

Q_SIGNALS:
    void Clicked(const QUuid& planId);
    void DoubleClicked(const QUuid& planId);
    void RemoveClicked(const QUuid& planId);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Restyle();
    void PlaceRemoveButton();

    QUuid FPlanID;
    QLabel* FLabel = nullptr;
    QLabel* FImage = nullptr;
    QToolButton* FRemove = nullptr;
    QImage FPicture;
    bool FHighlighted = false;
    std::uint32_t FAreaFill = 0;
};
