// The company form's logic (TfrmEmpresa, "Dados da Empresa"): one EMPRESA row with its identity,
// address, codes and limits, switches, default taxes, PIX and service credentials and printed
// texts; the default taxes per taxation kind; and the logged-in company's "Baixar Estoque pela
// NFe" switch.
#pragma once

#include "platform/db/Query.h"
#include "registry/Rotinas.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace core {
class TDados;
}

namespace registry {

// How the static PIX key edit takes its text for the chosen key type.
struct EntradaChavePix {
    int largura = 450;
    QString mascara;        // input mask; empty: none
    bool soDigitos = false; // only digits and Backspace
};

class TfrmEmpresa {
public:
    explicit TfrmEmpresa(core::TDados &dados);
    core::TDados &dados() const { return m_dados; }

    // The form's own row: every column of EMPRESA for the code `cod`.
    db::Query qryEmpresa;
    TDMRotinas rotinas;

    // Screen state the form shows.
    int pagina = 0;        // 0 "Dados Básico"
    QString foco;          // the column (or control) the last handler wants focused
    QString edtChavePIX;   // "Digite a Chave": the static key, copied into CHAVE_PIX on save

    // Preparing the row, as the callers do: a new company with the next code, or the company `codigo` in edit.
    void novo(int codigo);
    void edita(int codigo);

    void FormCreate();
    void FormShow();
    // F5: the checks in order, then the row, the parameters switch and the default-tax row
    // stored and committed. True when stored (the screen closes); false keeps it open with the
    // message shown. A wrong document raises the validator's message and stores nothing.
    bool cxGravarClick();
    // Esc: asks; true (and everything pending cancelled) when the screen may close.
    bool CxSairClick();
    // Leaving the trade name blank copies the legal name.
    void DBEdit6Exit();
    // The CNPJ lookup: the register's data copied into the row, then the postal-code lookup.
    void BitBtn1Click();
    // The postal-code lookup on the text of the postal-code field.
    void BitBtn2Click(const QString &cep);
    // The city picked in the list (its IBGE code): name, state code and letters copied.
    void cbCidadeExit(int idCidade);
    void DBImage1Click(const QString &arquivo);
    void Button1Click();
    // Leaving a default-tax code field (CST_DENTRO, CST_FORA, CSOSN_DENTRO, CSOSN_FORA, CSTIPI):
    // a non-empty value of the wrong length is refused with the list of valid codes and emptied.
    // False when refused (the focus goes back to it).
    bool confereCodigo(const QString &coluna);
    // "Por Tipo de Tributação" chosen: the company's four taxation kinds, created and committed
    // the first time.
    void PageControl3Change();
    // The static-key edit for key type `tipo` (API_PIX_TIPO_CHAVE_PIX).
    static EntradaChavePix DBRadioGroup4Change(int tipo);
    // CNPJ and the seven default-tax code fields take only digits (Backspace, Tab, Enter and Esc pass).
    static bool digitoAceito(QChar c);

    // "Baixar Estoque pela NFe": VENDAS_PARAMETROS.GERA_FI_ES of the logged-in company, whichever
    // company the form shows; stored with the save when changed.
    bool baixaEstoquePelaNFe() const { return m_geraFiEs; }
    void setBaixaEstoquePelaNFe(bool valor) { m_geraFiEs = valor; }

    // The credentials of the PIX and service pages, in clear while the screen edits them and
    // stored protected; a value an older program stored in clear is read as it is.
    static const QStringList &credenciais();
    QString credencial(const QString &coluna) const { return m_credenciais.value(coluna); }
    void setCredencial(const QString &coluna, const QString &valor) { m_credenciais[coluna] = valor; }

    // The valid codes of a default-tax code field, as its message lists them.
    static QString mensagemCodigo(const QString &coluna);

private:
    void abre(int codigo);
    void novaEmpresa(db::Dataset &d);
    bool obrigatorio(const char *coluna, const char *mensagem, const char *controle = nullptr);
    void confereDocumentos();
    void leCredenciais();
    void gravaCredenciais();
    QString texto(const char *coluna);

    core::TDados &m_dados;
    bool m_geraFiEs = false;
    bool m_geraFiEsLido = false;
    QHash<QString, QString> m_credenciais;
};

} // namespace registry
