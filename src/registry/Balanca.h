// TfrmBalanca: the scale load files ("Configurações de Balança"): every product with a scale code,
// of any company, becomes one item of the chosen scale make's files, at its promotion price while
// the promotion runs.
#pragma once

#include "platform/devices/ScaleLoadFiles.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace core {
class TDados;
}

namespace registry {

class TfrmBalanca {
public:
    explicit TfrmBalanca(core::TDados &dados);

    // The drop-down's entries, in the order of the load-file models.
    static QStringList modelos();

    // Screen state: the model's position (the first preselected), the folder box, the status
    // line and the progress bar.
    int cbxModelo = 0;
    QString edtDiretorio;
    QString status;
    int progressoMaximo = 0;
    int progresso = 0;
    // Lets the window repaint while the files are written (set by the form).
    std::function<void()> repinta;

    // Fills `carga` with one item per exported product (the sale type of the current company).
    void montaCarga(devices::ScaleLoadFiles &carga);
    // "Gerar Arquivo": writes the files and shows "Arquivo gerado com sucesso!", or the error.
    // True when the files were written.
    bool btnGerarClick();

private:
    devices::LoadFileSaleKind tipoVenda();

    core::TDados &m_dados;
};

} // namespace registry
