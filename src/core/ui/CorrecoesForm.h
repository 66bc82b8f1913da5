// TfrmCorrecoes: the release notes of "Lista de Updates" ("Lista de Correções").
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Telas.h"

class QTextEdit;

namespace coreui {

class CorrecoesForm : public ui::Form {
    Q_OBJECT
public:
    explicit CorrecoesForm(QWidget *parent = nullptr);

    QTextEdit *MemoCorrecoes;

    // The notes of this release, line by line.
    static QStringList notas();
    static void executa(ui::Telas &telas = ui::telas());
};

} // namespace coreui
