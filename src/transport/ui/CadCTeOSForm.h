// TfrmCadCTeOS ("Cadastro de CTe OS"): the modal window on which one CT-e OS row is keyed before
// it is transmitted: the header drop-downs, the service, totals and additional tabs, "F5 | Salvar"
// and "ESC | Sair". The number shown is the one the series would take; the save takes it.
#pragma once

#include "platform/ui/Form.h"

#include <QVariantMap>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace core {
class TDados;
}

namespace transportui {

class TfrmCadCTeOS : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmCadCTeOS(core::TDados &dados, QWidget *parent = nullptr);

    // The list's "F2 | Novo": a new row's values. "F3 | Alterar": stored row `codigo`.
    void Novo();
    void Abre(int codigo);
    // "F5 | Salvar": the checks in order, the message and the cursor on the first that fails;
    // else the row stored and the window closed with Accepted.
    void Salvar();
    // "ESC | Sair": nothing stored, the window closed.
    void Sair();
    int codigo() const { return m_linha.value(QStringLiteral("CODIGO")).toInt(); }

    QLineEdit *edtNumero, *edtDescricao, *edtQtd, *edtApolice, *edtSeguradora, *edtTAF, *edtRegEstadual;
    QComboBox *cbTomador, *cbTransportadora, *cbCFOP, *cbOrigem, *cbUFOrigem, *cbDestino, *cbUFDestino, *cbTipoServico,
        *cbRespSeg;
    // Total Serviço, Valor à Receber, Valor Cofins, Valor Pis, Valor INSS, Valor IR, Totais de Tributo, Valor CLSS.
    QLineEdit *edtTotal, *edtRecebido, *edtCofins, *edtPis, *edtINSS, *edtIR, *edtTributos, *edtCLSS;
    QTabWidget *abas;
    QPushButton *btnSair, *btnSalvar;

private:
    void carregaListas();
    void mostra();
    // The controls into the row's columns; raises naming a field whose amount does not read.
    QVariantMap colunas() const;
    QWidget *campoDa(const QString &coluna) const;

    core::TDados &m_dados;
    QVariantMap m_linha;
};

} // namespace transportui
