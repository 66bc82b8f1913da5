// The carrier windows: the list (TfrmTransportadora, "Transportadores"), embedded in the main
// window and kept between openings, and the editor (TfrmCadTransp, "Cadastro de Transportadora /
// Motorista") with its drivers grid, "F5 | Salvar" and "ESC | Sair".
#pragma once

#include "platform/ui/Form.h"
#include "registry/ui/ListaCadastroForm.h"
#include "platform/ui/Telas.h"

#include <functional>
#include <memory>

namespace core {
class TDados;
}
namespace registry {
class TfrmTransportadora;
class TfrmCadTransp;
} // namespace registry
namespace ui {
class DataSource;
class DatasetModel;
class Edit;
class Grid;
} // namespace ui
class QGroupBox;
class QPushButton;
class QTabBar;

namespace registryui {

class Ficha;

class CadTranspForm : public ui::Form {
    Q_OBJECT
public:
    explicit CadTranspForm(registry::TfrmCadTransp &logica, core::TDados &dados, QWidget *parent = nullptr);
    ~CadTranspForm() override;

    // The calling protocol: the shared carrier dataset already inserting or editing; the dialog
    // posts or cancels it.
    static void executa(core::TDados &dados, QWidget *dono = nullptr);

    QPushButton *cxGravar, *cxSair, *btnBuscaCNPJ, *BitBtn2, *btnNovoMotorista;
    ui::Grid *gridMotoristas;
    QWidget *controle(const QString &rotulo) const;
    // Writes what is being typed into the carrier's fields.
    void gravaCampos();

protected:
    bool formKeyDown(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void applyState() override { sincroniza(); }
    void sincroniza();
    void gravar();

    registry::TfrmCadTransp &m_logica;
    std::unique_ptr<ui::DataSource> m_fonte, m_fonteMotoristas, m_fonteCidades;
    std::unique_ptr<Ficha> m_ficha;
    ui::Edit *m_cnpj = nullptr;
    bool m_mostrado = false;
    bool m_saindo = false;
};

class TransportadoraForm : public ListaCadastroForm {
    Q_OBJECT
public:
    explicit TransportadoraForm(core::TDados &dados, QWidget *parent = nullptr);
    ~TransportadoraForm() override;

    registry::TfrmTransportadora &logica() const { return *m_logica; }

    // The menu command: the one embedded instance, made the first time and shown again after.
    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());

    QTabBar *TabSet2;
    QPushButton *bbNovo, *bbAlterar, *btnImp, *btnAtualizar, *SpeedButton1;

protected:
    bool formKeyDown(QKeyEvent *event) override;

private:
    void mostraEstado() override;
    void editor(bool novo);

    std::unique_ptr<registry::TfrmTransportadora> m_logica;
    core::TDados &m_dados;
};

} // namespace registryui
