// The database backup window (TfrmBackup, " Backup"): origin, place and file, progress lines.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Telas.h"

class TDados;
class TfrmBackup;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class BackupForm : public ui::Form {
    Q_OBJECT
public:
    explicit BackupForm(TfrmBackup &logica, QWidget *parent = nullptr);

    QLineEdit *edtbanco;
    QComboBox *ComboBox1;
    QLineEdit *Edit2;
    QPlainTextEdit *Memo;
    QPushButton *CxExecutar;
    QPushButton *CxSair;

    // The menu command and button "Backup", and the SQL console before each run: modal.
    static void executa(TDados &dados, ui::Telas &telas = ui::telas());

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    void mostra();
    void CxExecutarClick();
    TfrmBackup &m_logica;
    qsizetype m_linhas = 0; // lines of the logic's memo already shown
};
