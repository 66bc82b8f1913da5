// The rules of the road CT-e entry form that hold without a screen: the ICMS value, the checks of
// "Gravar", the rules by status and the saving of a new header under the shared numbering.
#pragma once

#include "platform/base/Currency.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace core {
class TDados;
}

namespace transport {

class TdmCTe;

// VALOR_ICMS of a header: base × rate / 100 by the ABNT rounding for the CSTs that carry ICMS
// ("00", "20" with the reduced base keyed, "90"), 0 for every other CST or when base or rate is 0.
base::Currency CalcularICMS(const QString &cst, const base::Currency &base, const base::Currency &aliquota);

// What the form enables for a header of status `situacao`.
struct HabilitacaoCTe {
    bool edita = false;     // Gravar, Transmitir, Importar, the header panel, the tabs, the lines
    bool imprime = false;   // Imprimir
};
HabilitacaoCTe HabilitacaoPorSituacao(const QString &situacao);

// The checks of "Gravar" on a saved header, in the form's order; the first failing message or
// empty. A CST that the CT-e layout lacks and a tractor without RNTRC are refused here too, so
// the authority never receives them.
QString ConfereGravacao(core::TDados &dados, int codigo);

// Stores a new CTE_MASTER row of the current company from `colunas`, numbered inside the one unit
// of work of the save (road CT-e, CT-e OS and voiding placeholders share the sequence); its
// CODIGO and NUMERO are written into `colunas`. Nothing is committed here.
int InsereCTe(core::TDados &dados, QVariantMap &colunas);

// Inserts one CTE_MASTER row of exactly these columns (names of this program, checked).
void InsereColunasCTe(core::TDados &dados, const QVariantMap &colunas);

// TOTAL of a line: QTD × PRECO rounded to 2 decimals, halves away from zero.
base::Currency TotalDaLinha(const base::Currency &qtd, const base::Currency &preco);

// The stored CT-e `xml` printed with the company's settings first (never another company's logo
// or folders): the DACTE through the printer dialog, its PDF into PATH_PDF_CTE and its XML file
// under the component's naming. Returns the PDF's path. Raises when no XML is stored.
QString ImprimeCTe(TdmCTe &dm, const QString &xml);

// A document line of the CT-e as the grid "Itens" shows it.
struct LinhaCTe {
    int Numero = 0;
    QString Descricao, Chave;
    base::Currency Preco, Qtd = base::Currency::fromUnits(1), Total;
};

// An insurer of the CT-e as the grid "Seguradora" shows it.
struct SeguradoraCTe {
    QString Responsavel = QStringLiteral("Emitente do CT-e"); // or "Tomador de Serviço"
    QString Nome, Apolice, Averbacao, CNPJ;
    base::Currency ValorSegurado;
};

// TfrmCadCTe's logic: one road CT-e as the user keys it (header, lines, insurers), kept in memory
// until "Gravar" stores it whole in one unit of work, so that a form closed or an edit abandoned
// leaves nothing half-written.
class TCadCTe {
public:
    TCadCTe(core::TDados &dados, TdmCTe &dm);

    // "UNIDADE" keys stored "0" to "4": "M3", "KG", "TON", "UNIDADE", "LITROS".
    static const QStringList &Unidades();

    // A new CT-e of the current company with the list's starting values and the next number of
    // the parameters' series. Raises "Cadaste o numero de Série do CTe" without a series.
    void Novo();
    // The stored CT-e `codigo` of the current company with its lines and insurers.
    void Abre(int codigo);

    QVariant Campo(const QString &coluna) const { return m_cabecalho.value(coluna); }
    const QVariantMap &Cabecalho() const { return m_cabecalho; }
    // A header column changed by the user (only the form's own columns): Transmitir off, Gravar on.
    void AlteraCampo(const QString &coluna, const QVariant &valor);
    // CalcularICMS on the header as keyed: VALOR_ICMS from CST_ICMS, BASE_ICMS and ALIQUOTA_ICMS.
    void CalcularICMS();

    const QList<LinhaCTe> &Linhas() const { return m_linhas; }
    // A new line: refused with "CFOP não encontrado!" unless the header's CFOP is an active
    // output CFOP. Its TOTAL follows QTD × PRECO on every insert and change.
    void InsereLinha(LinhaCTe l);
    void AlteraLinha(int indice, LinhaCTe l);
    void ExcluiLinha(int indice);

    const QList<SeguradoraCTe> &Seguradoras() const { return m_seguradoras; }
    // A new insurer is "Emitente do CT-e" unless named otherwise and insures the cargo value of
    // that moment.
    void InsereSeguradora(SeguradoraCTe s);
    void AlteraSeguradora(int indice, const SeguradoraCTe &s);
    void ExcluiSeguradora(int indice);

    // The trailer plates of the tractor `placa`, in key order.
    QStringList Reboques(const QString &placa) const;

    // "Gravar": stores the CT-e (a new one under the shared numbering), then returns the first
    // check of ConfereGravacao that fails, the header staying stored; empty with Transmitir
    // enabled when every check passes. A CT-e not in status A is left as it is.
    QString Gravar();
    // "Transmitir": nothing (empty) while an open CT-e waits for a successful "Gravar", and for
    // a cancelled, duplicate or voided one. An open one stored and checked is sent; a
    // transmitted one is asked to the authority and recorded as it answers. The row is read
    // again either way; a failure raises.
    QString Transmitir();
    // "Imprimir": the stored document printed for status T only; false otherwise.
    bool Imprimir();

    int Codigo() const { return m_codigo; }
    QString Situacao() const { return m_cabecalho.value(QStringLiteral("SITUACAO")).toString(); }
    bool Editavel() const { return HabilitacaoPorSituacao(Situacao()).edita; }
    bool GravarHabilitado() const { return m_gravar && Editavel(); }
    bool TransmitirHabilitado() const { return m_transmitir && Editavel(); }
    bool ImprimirHabilitado() const { return HabilitacaoPorSituacao(Situacao()).imprime; }

private:
    void alterado();
    void grava();

    core::TDados &m_dados;
    TdmCTe &m_dm;
    int m_codigo = 0; // 0 until the new CT-e is stored
    QVariantMap m_cabecalho;
    QList<LinhaCTe> m_linhas;
    QList<SeguradoraCTe> m_seguradoras;
    bool m_gravar = true, m_transmitir = false;
};

} // namespace transport
