#pragma once
// The footer of plandesk's window: its message line (error_lbl), bold and red, plain text.
class QFrame;
class QLabel;
class QWidget;

class TDesignerFooter {
public:
    explicit TDesignerFooter(QWidget& central);

    QFrame* FooterPanel() const { return FFooter; }
    QLabel* error_lbl() const { return Ferror_lbl; }

private:
    QFrame* FFooter = nullptr;
    QLabel* Ferror_lbl = nullptr;
};
