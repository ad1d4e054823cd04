// The view control as a widget: the text view with its find bar underneath.
#pragma once

#include <QWidget>

#include <cstddef>
#include <string>

#include "toolkit/toolkit.h"
#include "toolkit/toolkit_testing.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace tintwell {

class TextView;

// Finds in its view as the user types and marks every match; the view's selection is the match
// found. Escape, in the bar or in the view, closes it.
class FindBar : public QWidget {
  public:
    FindBar(TextView* view, QWidget* parent);

    void SetTexts(const FindBarTexts& texts);
    // Shown with the field focused and its text selected; a selection of the view within one line
    // becomes the text to find.
    void Open();
    // Hidden, the marks gone, the view focused; the text stays for the next search.
    void Close();
    // The next or previous match; opens the bar. False when there is nothing to find or no match.
    bool Find(bool forward);
    // As typed: the search starts over from where the current match starts.
    void SetPattern(const QString& text, bool matchCase);
    QString Pattern() const;
    QString Status() const;
    FindCount Count() const;
    // The field and the switch, for tests that type and click as a user does.
    QLineEdit* Field() const { return field_; }
    QCheckBox* MatchCaseBox() const { return matchCase_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The field's text as the bytes the view holds; false when it has a character beyond them.
    bool PatternBytes(std::string& bytes) const;
    void SearchAsTyped();
    void ShowResult(bool found);
    void ShowCount();

    TextView* view_;
    QLabel* label_;
    QLineEdit* field_;
    QToolButton* previous_;
    QToolButton* next_;
    QCheckBox* matchCase_;
    QLabel* status_;
    QToolButton* close_;
    QString notFound_;
    std::size_t origin_ = 0;  // where searching as typed starts
    bool found_ = true;
};

class ViewFrame : public QWidget {
  public:
    explicit ViewFrame(QWidget* parent);
    TextView* View() const { return view_; }
    FindBar* Bar() const { return bar_; }

  private:
    TextView* view_;
    FindBar* bar_;
};

}  // namespace tintwell
