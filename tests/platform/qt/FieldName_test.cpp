// What a refusal calls a field: the label that stands by it in its layout,
// written as in a sentence.
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "platform/qt/FieldName.h"

namespace {

TEST(FieldName, TheLabelByTheFieldInItsLayoutNamesIt)
{
    QDialog dialog;
    auto* page = new QVBoxLayout(&dialog);
    const auto edit = [] { return new QLineEdit; };

    // A grid: the label left of the field, or above it; a label of its row
    // reached from a row of widgets inside the grid's cell.
    auto* grid = new QGridLayout;
    page->addLayout(grid);
    QLineEdit* name = edit();
    QLineEdit* title = edit();
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(title);
    nameRow->addWidget(name);
    grid->addWidget(new QLabel(QStringLiteral("* Patient Name")), 0, 0);
    grid->addLayout(nameRow, 0, 1);
    QLineEdit* phone = edit();
    QLineEdit* id = edit();
    grid->addWidget(new QLabel(QStringLiteral("Phone No:")), 1, 0);
    grid->addWidget(phone, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("&Patient ID")), 1, 2);
    grid->addWidget(id, 1, 3);
    QLineEdit* comment = edit();
    grid->addWidget(new QLabel(QStringLiteral("Comment  Title")), 2, 1);
    grid->addWidget(comment, 3, 1);
    // Right of another field, with no label between: nothing names it.
    QLineEdit* unnamed = edit();
    grid->addWidget(unnamed, 3, 2);

    // A form row; a row of widgets whose label stands right before the field
    // ("/" between the parts of a date names nothing).
    auto* form = new QFormLayout;
    page->addLayout(form);
    QLineEdit* hospital = edit();
    form->addRow(new QLabel(QStringLiteral("Hospital Name :")), hospital);
    QLineEdit* pairs = edit();
    QLineEdit* month = edit();
    auto* row = new QHBoxLayout;
    row->addWidget(edit());
    row->addWidget(new QLabel(QStringLiteral("  VE Pair Total")));
    row->addSpacing(4);
    row->addWidget(pairs);
    row->addWidget(new QLabel(QStringLiteral("/")));
    row->addWidget(month);
    form->addRow(new QLabel(QStringLiteral("Events")), row);

    // A buddy anywhere; an accessible name before any label.
    QLineEdit* buddy = edit();
    auto* label = new QLabel(QStringLiteral("Summary Report Title"));
    label->setBuddy(buddy);
    page->addWidget(label);
    page->addWidget(new QLabel(QStringLiteral("Something else")));
    page->addWidget(buddy);
    QLineEdit* referrer = edit();
    referrer->setAccessibleName(QStringLiteral("referring doctor"));
    grid->addWidget(new QLabel(QStringLiteral("Referred By")), 4, 0);
    grid->addWidget(referrer, 4, 1);

    const std::pair<QWidget*, const char*> cases[] = {
        {name, "patient name"},
        {title, "patient name"},
        {phone, "phone no"},
        {id, "patient ID"},
        {comment, "comment title"},
        {unnamed, "text"},
        {hospital, "hospital name"},
        {pairs, "VE pair total"},
        {month, "events"},
        {buddy, "summary report title"},
        {referrer, "referring doctor"},
        {nullptr, "text"},
    };
    for (const auto& [field, named] : cases)
        EXPECT_EQ(FieldName(field).toStdString(), named);
}

} // namespace
