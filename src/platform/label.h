#pragma once

#include <QLabel>
#include <QString>

namespace vandor {

// A caption label as the windows' original toolkit draws one. It sizes itself to its caption
// from its top-left corner each time the caption changes, so a read-out longer than the size the
// window definition gives is shown whole and never moves; a word-wrapped label keeps the width it
// was given (only its caption decides the lines). A carriage return, alone or before a line feed,
// starts a new line, as the read-outs that separate their lines with one expect: the label keeps
// the caption as given (text() is what the window set) and draws it with those line breaks.
class Label : public QLabel {
public:
    explicit Label(const QString &caption, QWidget *parent = nullptr);

    // Sets the caption and, when the label sizes itself, fits the label to it. The windows write
    // every caption through this (it hides QLabel::setText, which keeps the size).
    void setText(const QString &caption);

    // On (the default): the label sizes itself to its caption. Off: the window sizes it and the
    // caption keeps that size.
    void setAutoSize(bool on) { autoSize_ = on; }
    bool autoSize() const { return autoSize_; }

    // The caption with its carriage returns turned into the line breaks a QLabel draws.
    static QString shownCaption(const QString &caption);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent *event) override; // a new font is a new size
    void paintEvent(QPaintEvent *event) override;

private:
    void fitToCaption();
    // The flags and the size of the caption as drawn, within `width` when it wraps.
    int drawFlags() const;
    QSize shownSize(int width) const;

    bool autoSize_ = true;
};

} // namespace vandor
