// TfrmCadMDFe's logic: one manifest as the user keys it (header, documents, route, insurers with
// their endorsements), kept in memory until "Gravar" stores it whole in one unit of work, so that a
// form closed or an edit abandoned leaves nothing half-written. The totals follow the documents.
// "Transmitir" and "Imprimir" act only while their button would be enabled.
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

class TDmMDFe;

// The company's settings on the data module's component (whatever it served last), its list
// holding the stored manifest `xml` alone. Raises when the XML cannot be read.
void CarregaMDFe(TDmMDFe &dm, const QString &xml);
// The stored manifest printed (printer or preview as the company's settings ask), its PDF written
// into the company's PDF folder (MDFE_PATH_PDF) under the name the DAMDFE gives it, and its XML
// file written through the component. Returns the PDF's path.
QString ImprimeMDFe(TDmMDFe &dm, const QString &xml);
// The PDF of the loaded manifest, as the DAMDFE names it.
QString ArquivoPDFCarregado(TDmMDFe &dm);

struct DocumentoMDFe {
    QString Chave;
    int Numero = 0;
    int Destinatario = 0; // CTE_DESTINATARIO.CODIGO, 0 for none
    base::Currency Valor;
    base::Currency Peso;
};

struct SeguradoraMDFe {
    QString Responsavel = QStringLiteral("Emitente"); // "Emitente" or "Tomador"
    QString CNPJ, Nome, Apolice;
    base::Currency ValorSegurado;
    QStringList Averbacoes;
};

class TCadMDFe {
public:
    TCadMDFe(core::TDados &dados, TDmMDFe &dm);

    // The unit codes of "Unidade Carga" in their stored order "0" to "5", and the cargo types
    // stored 0 to 10.
    static const QStringList &UnidadesCarga();
    static const QStringList &TiposCarga();
    static const QStringList &UFs();

    // A new manifest of the current company with the defaults of a new row and the next number
    // of the parameters' series (kept as keyed until "Gravar" stores it).
    void Novo();
    // The stored manifest `codigo` with its documents, route and insurers.
    void Abre(int codigo);

    // Column of the header as keyed.
    QVariant Campo(const QString &coluna) const { return m_cabecalho.value(coluna); }
    // A header column changed by the user: "Transmitir" off, "Gravar" on.
    void AlteraCampo(const QString &coluna, const QVariant &valor);
    const QVariantMap &Cabecalho() const { return m_cabecalho; }

    const QList<DocumentoMDFe> &Documentos() const { return m_documentos; }
    // Adding, changing and deleting a document recompute QTD_CTE, VALOR_CARGA and QTD_CARGA.
    void InsereDocumento(const DocumentoMDFe &d);
    void AlteraDocumento(int indice, const DocumentoMDFe &d);
    void ExcluiDocumento(int indice);

    const QStringList &Percurso() const { return m_percurso; }
    // The route's states, upper case; blank ones are left out.
    void DefinePercurso(const QStringList &ufs);

    const QList<SeguradoraMDFe> &Seguradoras() const { return m_seguradoras; }
    // A new insurer gets the cargo value as the insured value.
    void InsereSeguradora(SeguradoraMDFe s);
    void AlteraSeguradora(int indice, const SeguradoraMDFe &s);
    void ExcluiSeguradora(int indice);

    // "Gravar": stores the manifest (a new one numbered and checked for a duplicate number within
    // its company and series), then checks it and returns the first failing message, in order:
    // "Informe os itens da NF-e", "Informe a Placa", "Informe a Unidade de Carga", the unit being
    // KG or TON, "Informe a UF de Origem!", "Informe a UF de Destino!", "Informe o Produto
    // Predominante", the contracting party's CNPJ/CPF of a "CTE" manifest; or "MDFe gravado com
    // sucesso!" with "Transmitir" enabled. A failed check keeps what was stored. A refused store
    // raises, nothing written. A manifest not in status A is left as it is (empty message).
    QString Gravar();
    // "Transmitir": nothing while it is disabled (empty message). Otherwise the send; a failed
    // one raises and leaves "Transmitir" enabled for another try.
    QString Transmitir();
    // "Imprimir": for status T only, the stored document printed, its PDF named by the printer into
    // the company's PDF folder and its XML written, with the company's settings first.
    void Imprimir();

    int Codigo() const { return m_codigo; }
    QString Situacao() const { return m_cabecalho.value(QStringLiteral("SITUACAO")).toString(); }
    bool GravarHabilitado() const { return m_gravar && Situacao() != QLatin1String("T"); }
    bool TransmitirHabilitado() const { return m_transmitir; }
    bool ImprimirHabilitado() const { return Situacao() == QLatin1String("T"); }
    // Status A: header, documents and the tabs of the fiscal texts, insurers and totals editable.
    bool Editavel() const { return Situacao() == QLatin1String("A"); }

private:
    void alterado();
    void recalculaTotais();
    void grava();
    QString confere() const;

    core::TDados &m_dados;
    TDmMDFe &m_dm;
    int m_codigo = 0; // 0 until the new manifest is stored
    QVariantMap m_cabecalho;
    QList<DocumentoMDFe> m_documentos;
    QStringList m_percurso;
    QList<SeguradoraMDFe> m_seguradoras;
    bool m_gravar = true, m_transmitir = false;
};

} // namespace transport
