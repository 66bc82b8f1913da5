// A slip of the hand on a window: letters typed into each of its number fields, then the field
// left, as a user moving on does. The window must refuse them and lose nothing.
#pragma once

#include "platform/db/Field.h"
#include "platform/ui/Edits.h"
#include "platform/ui/FieldLink.h"

#include <QApplication>
#include <QLineEdit>
#include <QMap>
#include <QStackedWidget>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace testsupport {

// The line edits of `janela` bound to a number column of their dataset, and `outros` (number
// fields of the window that no dataset holds).
inline QList<QLineEdit *> camposNumericos(QWidget &janela, const QList<QLineEdit *> &outros = {})
{
    QList<QLineEdit *> campos = outros;
    for (ui::FieldLink *link : janela.findChildren<ui::FieldLink *>()) {
        auto *edit = qobject_cast<ui::Edit *>(link->parent());
        const db::Field *f = link->field();
        if (edit && f && db::isNumberType(f->dataType()) && edit->editMask().isEmpty() && !campos.contains(edit))
            campos << edit;
    }
    return campos;
}

// Brings `campo` into sight: the page of every tab or stack it lies on.
inline void mostraCampo(QWidget *campo)
{
    for (QWidget *w = campo; w && !w->isWindow(); w = w->parentWidget())
        if (auto *pilha = qobject_cast<QStackedWidget *>(w->parentWidget()))
            pilha->setCurrentWidget(w);
}

// Types "abc" at the end of each of `campos` that can be typed into (enabled, not read only),
// its tab brought into sight, and moves the focus on; returns what the letters changed in the
// window's line edits, one "name: 'before' -> 'after'" each, and how many fields were typed
// into. What leaving a field does by itself (a price worked out again) is done once before,
// untyped, so that only the slip's own effects count.
inline QStringList digitaLetras(QWidget &janela, const QList<QLineEdit *> &campos, int *digitados = nullptr)
{
    const auto textos = [&janela] {
        QMap<QLineEdit *, QString> t;
        for (QLineEdit *e : janela.findChildren<QLineEdit *>())
            t.insert(e, e->text());
        return t;
    };
    janela.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&janela)) << "the focus moves only in the active window";
    const auto percorre = [&](const QString &letras) {
        int n = 0;
        for (QLineEdit *campo : campos) {
            if (!campo->isEnabled() || campo->isReadOnly())
                continue;
            mostraCampo(campo);
            if (!campo->isVisibleTo(&janela))
                continue;
            campo->setFocus();
            campo->end(false);
            if (!letras.isEmpty())
                QTest::keyClicks(campo, letras);
            campo->clearFocus(); // leaving the field writes it, as Tab or a click elsewhere does
            QApplication::processEvents();
            ++n;
        }
        return n;
    };
    percorre(QString());
    const QMap<QLineEdit *, QString> antes = textos();
    const int n = percorre(QStringLiteral("abc"));
    if (digitados)
        *digitados = n;
    QStringList mudou;
    const QMap<QLineEdit *, QString> depois = textos();
    for (auto it = antes.begin(); it != antes.end(); ++it)
        if (depois.value(it.key()) != it.value())
            mudou << QStringLiteral("%1: '%2' -> '%3'").arg(it.key()->objectName(), it.value(), depois.value(it.key()));
    return mudou;
}

} // namespace testsupport
