// ListaDocumentos: the shape every list of stored fiscal documents shares, without its widgets:
// the documents of one status tab by period and search text, ordered and searched by the column
// whose title was clicked, the latest filter request winning; the current row's code and key;
// the list's total; the actions on a stored document (cancel, recover, print, mail, the
// WhatsApp hand-over, the list report, the month's XML export for the accountant) and the
// marking of voided numbers. A document kind gives its statements and actions.
#pragma once

#include "fiscal/PedidosFiltro.h"
#include "platform/base/Currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace core {
class TDados;
class TFrmEmail;
} // namespace core

namespace db {
class Query;
}

namespace fiscal {

class ListaDocumentos {
public:
    // Where a document kind is stored: its table, its model ("55") and the status of a voided
    // number.
    struct Documento {
        QString tabela, modelo, situacaoInutilizada;
    };
    ListaDocumentos(core::TDados &dados, QString rotuloLocalizar, Documento documento);
    virtual ~ListaDocumentos();
    ListaDocumentos(const ListaDocumentos &) = delete;
    ListaDocumentos &operator=(const ListaDocumentos &) = delete;

    // The list's dataset, one row per document with at least CODIGO, CHAVE and TOTAL.
    virtual db::Query &lista() = 0;
    // The column titles in the logic's column order.
    virtual const QStringList &titulos() const = 0;

    // Re-queries the list with the period, search text, tab and order, every value bound. A
    // request numbered below the last one served is dropped.
    virtual void localiza(quint64 pedido = 0) = 0;
    quint64 NovoPedidoFiltro() { return m_pedidos.novo(); }
    // The column-title click: the same column again turns the order around, another one starts
    // ascending; a column the list does not have changes nothing.
    void ClicaColuna(int coluna);
    // The search box's caption: the screen's "Localizar <<" with the search column's title.
    QString lblLocalizar() const;
    base::Currency TotalDaLista();
    QString ChaveAtual() { return campoAtual("CHAVE").trimmed(); }
    // The current row's CODIGO, 0 for an empty list.
    int CodigoAtual();

    // The actions on the current document.
    virtual void Cancelar() = 0;
    virtual void Recuperar() = 0;
    virtual void Imprimir() = 0;
    // The mail dialog set up for the current document; the caller shows it.
    virtual void PreparaEmail(core::TFrmEmail &email) = 0;
    virtual void EnviaWhatsApp() = 0;
    // The documents of the period on the active tab, previewed.
    virtual void Relatorio() = 0;

    // The month's export for the accountant: every authorised and cancelled document's XML
    // and PDF into an archive ("Gerar"), then mailed ("Enviar E-mail").
    struct FechamentoMes {
        QString EmailContador, Arquivo, CaminhoRelatorio;
    };
    virtual void Gerar(const FechamentoMes &f) = 0;
    virtual void EnviarEmail(const FechamentoMes &f) = 0;
    int Progresso = 0, ProgressoMaximo = 0;
    QStringList Arquivos; // the files the last archive holds

    // The voiding request of a range of numbers, as the voiding page shows and reads it.
    struct Inutilizacao {
        QString Justificativa = QStringLiteral("QUEBRA DE SEQUÊNCIA DE NUMERAÇÃO");
        QString Ano, Modelo, Serie, NumeroInicial, NumeroFinal;
    };
    // The voiding page's fields for this document kind.
    virtual Inutilizacao PreparaInutilizacao() = 0;
    // "Enviar" of the voiding page: the request to the authority, then the numbers marked.
    virtual void Inutilizar(const Inutilizacao &dados) = 0;
    // Marks the stored documents of those numbers of the series voided, or stores a placeholder
    // for a number never used, each number in a transaction of its own; a document of its own
    // (authorised or cancelled) is never touched. Returns the numbers left alone.
    QList<int> MarcaInutilizadas(const QString &serie, int inicial, int final);

    int idx = 0;
    QString vOrdem = QStringLiteral(" ASC");
    QDate DataInicial, DataFinal;
    QString Pesquisa;
    int Aba = 0;

protected:
    // The current row's column as text, empty for an empty list.
    QString campoAtual(const char *coluna);
    // Whether `pedido` may still be served (see PedidosFiltro).
    bool serve(quint64 pedido) { return m_pedidos.serve(pedido); }

    // The voiding steps of a document kind: the statement finding a number's document (CODIGO and
    // SITUACAO by :E company, :S series and :N number), whether a status is a document of its own,
    // and the marking of a stored one.
    virtual QString sqlDoNumero() const = 0;
    virtual bool documentoProprio(const QString &situacao) const = 0;
    virtual void marcaInutilizada(int codigo) = 0;

private:
    // The row that holds a number never used, voided: no key, no client, no amounts.
    void insereInutilizada(const QString &serie, int numero);

    Documento m_documento;
    core::TDados &m_dadosLista;
    QString m_rotuloLocalizar;
    PedidosFiltro m_pedidos;
};

} // namespace fiscal
