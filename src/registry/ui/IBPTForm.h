// The IBPT import window (TfrmIBPT, "IBPT"): the file and address boxes, the file's facts, the
// preview of its NCM rows with "Confirma", and the lines that could not be read under "Erros".
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Telas.h"

#include <memory>

namespace core {
class TDados;
}
namespace registry {
class TfrmIBPT;
}
namespace ui {
class DataSource;
class DatasetModel;
class Grid;
} // namespace ui
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace registryui {

class IBPTForm : public ui::Form {
    Q_OBJECT
public:
    explicit IBPTForm(registry::TfrmIBPT &logica, QWidget *parent = nullptr);
    ~IBPTForm() override;

    QLineEdit *edArquivo;
    QComboBox *edURL;
    QPushButton *btnArquivo, *btnDownload, *btnAtualizar, *btnConfirma;
    QLabel *lblVersao, *lblQuantidade, *lblVigencia, *lblChave, *lblFonte, *lblStatus, *lblAviso;
    QTabWidget *PageControl1;
    ui::Grid *DBGrid1;
    QProgressBar *ProgressBar1;
    QPlainTextEdit *memoErros;

    // The menu command: the screen, modal, released when it closes.
    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());

private:
    void applyState() override { sincroniza(); }
    void sincroniza();

    registry::TfrmIBPT &m_logica;
    std::unique_ptr<ui::DataSource> m_fonte;
    ui::DatasetModel *m_modelo = nullptr;
};

} // namespace registryui
