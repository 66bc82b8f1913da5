// TfrmConsMDFe's logic: the current company's manifests of one status tab by period and search
// text, ordered and searched by the column whose title was clicked, and the actions on the
// current one: cancellation (local for an open manifest the authority does not have, by event
// for a transmitted one), recovery from the authority, print, the WhatsApp outbox and the report.
#pragma once

#include "platform/db/Query.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace core {
class TDados;
}
namespace report {
class Engine;
}

namespace transport {

class TDmMDFe;

class TConsMDFe {
public:
    TConsMDFe(core::TDados &dados, TDmMDFe &dm);

    static QString caption() { return QStringLiteral("Manifesto de Transporte Eletrônico - MDFe"); }
    // "Transmitido", "Aberto", "Encerrado", "Cancelado", "Duplicidade" and their statuses.
    static const QStringList &TitulosDasAbas();
    static QString SituacaoDaAba(int aba);
    static const QStringList &TitulosDasColunas();
    static const QStringList &CamposDasColunas();

    // The user's rights on the screen (INCLUIR shows "Novo", EDITAR the edit, cancel, close and
    // recovery buttons); read when the screen is created.
    void LeDireitos(const QString &menu, const QString &tela);
    bool Incluir = false, Editar = false;
    // "Imprimir" shows on the tabs Transmitido, Encerrado and Cancelado.
    bool ImprimirVisivel() const { return Aba == 0 || Aba == 2 || Aba == 3; }

    // The column-title click: the same column again turns the order around, another one starts
    // ascending. Re-reads the list.
    void ClicaColuna(int coluna);
    // The title as the grid shows it: ">>" before the ordering column's.
    QString TituloDaColuna(int coluna) const;
    QString lblLocalizar() const;
    // Re-reads the list: company, period, tab and search, every value bound.
    void localiza();

    int CodigoAtual();
    QString ChaveAtual();
    QString SituacaoAtual();

    // "Alterar": the refusal for a row not open, empty when it may be edited.
    QString RecusaAlterar();
    // "Cancelar" after the user's Yes: an open manifest whose stored key the authority has
    // authorised is recorded "T" (the message says so) instead of cancelled; otherwise it is
    // cancelled here. A transmitted one is cancelled by event with the justification the user
    // types (at least 15 characters). Returns the message to show, empty for none.
    QString Cancelar(const QString &justificativa);
    // "Recuperar": the protocol query of the stored manifest; an authorised one is stored "T".
    void Recuperar();
    // "Imprimir": status T only, with the company's settings first.
    void Imprimir();
    // The DAMDFE PDF of the current manifest (printed when missing), queued to `numero` (11 digits)
    // in the WhatsApp outbox. Returns the message to show; nothing for an empty list or a row
    // without XML.
    QString EnviaWhatsApp(const QString &numero);
    bool PodeEnviarWhatsApp();
    // The list report loaded with its two data sets; raises when the template is missing.
    void PreparaRelatorio(report::Engine &engine);
    void Relatorio();

    db::Query qryMDFe; // the list
    int idx = 0;
    QString vOrdem = QStringLiteral(" ASC");
    QDate DataInicial, DataFinal;
    QString Pesquisa;
    int Aba = 0;

private:
    QString campoAtual(const char *coluna);
    QString cnpjEmpresa();
    void carregaXML();

    core::TDados &m_dados;
    TDmMDFe &m_dm;
    db::Query m_empresa;
};

} // namespace transport
