// The database backup window (TfrmBackup, " Backup"): origin, place and file, progress lines.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Telas.h"

namespace core {
class TDados;
class TfrmBackup;
}
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace coreui {

class BackupForm : public ui::Form {
    Q_OBJECT
public:
    explicit BackupForm(core::TfrmBackup &logica, QWidget *parent = nullptr);

    QLineEdit *edtbanco;
    QComboBox *ComboBox1;
    QLineEdit *Edit2;
    QPlainTextEdit *Memo;
    QPushButton *CxExecutar;
    QPushButton *CxSair;

    // The menu command and button "Backup", and the SQL console before each run: modal.
    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    void mostra();
    void CxExecutarClick();
    core::TfrmBackup &m_logica;
    qsizetype m_linhas = 0; // lines of the logic's memo already shown
};

} // namespace coreui
