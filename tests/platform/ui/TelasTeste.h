// Two small screens for the tab host tests; the first may refuse to close.
#pragma once

#include "platform/ui/Form.h"

#include <QCloseEvent>

class TelaA : public ui::Form {
    Q_OBJECT
public:
    explicit TelaA(QWidget *pai = nullptr) : ui::Form(pai) { setWindowTitle(QStringLiteral("Tela A")); }
    bool recusa = false;

protected:
    void closeEvent(QCloseEvent *e) override { recusa ? e->ignore() : ui::Form::closeEvent(e); }
};

class TelaB : public ui::Form {
    Q_OBJECT
public:
    explicit TelaB(QWidget *pai = nullptr) : ui::Form(pai) { setWindowTitle(QStringLiteral("Tela B")); }
};

