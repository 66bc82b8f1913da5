// The person editor window (TfrmCadPessoa): tabs "Dados Básicos", "Adicionais", "Contatos" and
// "Foto" over the shared person dataset, "F5 | Salvar" and "ESC | Sair".
#pragma once

#include "platform/ui/Form.h"

#include <memory>

namespace core {
class TDados;
}
namespace registry {
class TfrmCadPessoa;
}
namespace ui {
class DataSource;
class DatasetModel;
class Edit;
class Grid;
class FieldLink;
class ImageBox;
} // namespace ui
class QLabel;
class QPushButton;
class QTabWidget;

namespace registryui {

class Ficha;

class CadPessoaForm : public ui::Form {
    Q_OBJECT
public:
    explicit CadPessoaForm(registry::TfrmCadPessoa &logica, QWidget *parent = nullptr);
    ~CadPessoaForm() override;

    // The calling protocol: the shared person dataset already inserting or editing; the dialog
    // posts or cancels it.
    static void executa(core::TDados &dados, QWidget *dono = nullptr);

    QTabWidget *PageControl1;
    QPushButton *cxGravar, *cxSair;
    QWidget *controle(const QString &rotulo) const;

protected:
    bool formKeyDown(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *dadosBasicos();
    QWidget *adicionais();
    QWidget *contatos();
    QWidget *foto();
    void applyState() override { sincroniza(); }
    void sincroniza();
    void gravar();
    void escolheFoto();

    registry::TfrmCadPessoa &m_logica;
    std::unique_ptr<ui::DataSource> m_fonte, m_fonteContatos, m_fonteCidades;
    ui::DatasetModel *m_cidades = nullptr;
    std::unique_ptr<Ficha> m_ficha, m_fichaContato;
    ui::Edit *m_cnpj = nullptr;
    QLabel *m_rotuloNascimento = nullptr;
    QWidget *m_funcionario = nullptr;
    ui::ImageBox *m_foto = nullptr;
    ui::FieldLink *m_linkFoto = nullptr;
    bool m_mostrado = false;
    bool m_saindo = false;
};

} // namespace registryui
