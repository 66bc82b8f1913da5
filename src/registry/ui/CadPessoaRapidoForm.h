// The quick customer window (TfrmCadPessoaRapido, "Cadastro de Cliente"): one page of name,
// address, city and mobile, "F5 | Salvar" and "ESC | Sair".
#pragma once

#include "platform/ui/Form.h"

#include <memory>

namespace core {
class TDados;
}
namespace registry {
class TfrmCadPessoaRapido;
}
namespace ui {
class DataSource;
}
class QPushButton;

namespace registryui {

class Ficha;

class CadPessoaRapidoForm : public ui::Form {
    Q_OBJECT
public:
    explicit CadPessoaRapidoForm(registry::TfrmCadPessoaRapido &logica, QWidget *parent = nullptr);
    ~CadPessoaRapidoForm() override;

    // The sale screen's protocol: the customer `codigo` (0: a new one) edited in the dialog.
    static void executa(core::TDados &dados, int codigo, QWidget *dono = nullptr);

    QPushButton *cxGravar, *cxSair;
    QWidget *controle(const QString &rotulo) const;

protected:
    bool formKeyDown(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void applyState() override;
    void gravar();
    void buscaCep();

    registry::TfrmCadPessoaRapido &m_logica;
    std::unique_ptr<ui::DataSource> m_fonte, m_fonteCidades;
    std::unique_ptr<Ficha> m_ficha;
};

} // namespace registryui
