#pragma once

#include <QDialog>

class PropertyPage;

// A "Configure" sheet holding one page, run modally: OK asks the page to let
// go (kill-active) and then takes its OK; Cancel takes its Cancel. The page
// stays the caller's.
class SinglePageSheet : public QDialog {
    Q_OBJECT
public:
    SinglePageSheet(PropertyPage& page, QWidget* parent = nullptr);
    ~SinglePageSheet() override;

    void accept() override;
    void reject() override;

private:
    PropertyPage& m_page;
};
