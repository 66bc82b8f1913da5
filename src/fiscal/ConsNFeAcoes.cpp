// The NF-e list's actions on a stored note: cancellation with the reversal of exactly the stock
// its items moved, number voiding of the typed series, recovery, printing, correction letters
// kept once registered, e-mail, the WhatsApp hand-over and the list report.
#include "fiscal/ConsNFe.h"

#include "fiscal/DmNFe.h"
#include "fiscal/Situacao.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "core/FrmEmail.h"
#include "documents/nfe/NFeInutilizacao.h"
#include "documents/nfe/NotasFiscais.h"
#include "documents/nfe/WebServicesNFe.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Paths.h"
#include "platform/base/Text.h"
#include "platform/db/Connection.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/fiscalutil/Documento.h"
#include "platform/report/DbSource.h"
#include "platform/report/Engine.h"

#include <QDir>

namespace fiscal {

using base::Currency;
using core::campo;
using namespace Qt::StringLiterals;


void TfrmConsNFe::Cancelar()
{
    // The code is read once, so the note cancelled at the authority and the one whose stock is
    // reversed are the same.
    const int codigo = CodigoAtual();
    // Only an authorised note is cancelled: one cancelled before had its stock put back then.
    if (codigo == 0 || SituacaoAtual() != SituacaoNFe::Transmitida)
        return;
    const QString justificativa = ui::dialogs().inputBox(u"Cancelamento"_s, u"Justificativa do Cancelamento"_s, QString());
    // Fourteen characters are refused and fifteen accepted; an empty text stops here too, before
    // anything is sent.
    if (justificativa.size() < 15) {
        ui::dialogs().information(u"Justificativa de cancelamento deve ter mais de 15 caracteres!"_s);
        return;
    }
    try {
        abreEmpresa();
        // This call has a try block of its own, apart from the stock reversal. If it fails, the
        // method returns before any stock is moved, since the note still counts as authorised.
        m_nfe.CancelaNFe(campoAtual("XML"), justificativa, codigo, u"NFe"_s, SituacaoNFe::Cancelada,
                         parametro("PATHCAN_NFE"));
    } catch (const base::Error &erro) {
        relataErro(u"TfrmConsNFe.btnCancelar"_s, erro.message());
        localiza();
        return;
    }
    // The authority holds the cancellation: the stock comes back whole or not at all, and a
    // reversal that cannot be made is said, never half done.
    try {
        db::Transaction t(m_dados.Conexao);
        EstornaEstoque(codigo);
        // The success message comes after the commit, so it is shown only once the reversal is
        // stored. An error in any item skips both.
        t.commit();
        ui::dialogs().information(u"Cancelamento realizado com sucesso!"_s);
    } catch (const base::Error &erro) {
        ui::dialogs().error(u"A NF-e foi cancelada na SEFAZ, mas o estoque não pôde ser devolvido:\r\n"_s + erro.message());
    }
    localiza();
}

void TfrmConsNFe::EstornaEstoque(int codigo)
{
    // Exactly what the items moved when they were saved (GERA_ES "S"), in the other direction:
    // an outbound note's goods come back, an inbound note's go out again.
    db::Query q(m_dados.Conexao);
    // Items not marked "S" in GERA_ES are left out, since reversing them would change stock they
    // had not moved. MOVIMENTO belongs to the note and so repeats on every row.
    q.setSql(u"select d.ID_PRODUTO, d.QTD, m.MOVIMENTO from NFE_DETALHE d join NFE_MASTER m on m.CODIGO = d.FKNFE "
             "where d.FKNFE = :C and d.GERA_ES = 'S' order by d.ITEM"_s);
    q.paramByName(u"C"_s).setAsInteger(codigo);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const QString movimento = campo(q, "MOVIMENTO").asString().trimmed();
        const Currency qtd = campo(q, "QTD").asCurrency();
        // An outbound item of 3 passes 3 to AtualizaEstoque and an inbound one passes -3; any
        // other MOVIMENTO moves nothing. The method neither opens nor commits a transaction, so
        // the caller must hold one.
        if (movimento == u"S"_s)
            m_dados.AtualizaEstoque(qtd, int(campo(q, "ID_PRODUTO").asInteger()));
        else if (movimento == u"E"_s)
            m_dados.AtualizaEstoque(-qtd, int(campo(q, "ID_PRODUTO").asInteger()));
    }
}

TfrmConsNFe::Inutilizacao TfrmConsNFe::PreparaInutilizacao()
{
    // configura also opens the company and parameter rows that the series is read from below.
    configura();
    // The copy brings back the numbers Inutilizar last stored. The justification is then put back
    // to the default of a new Inutilizacao, so an old reason is not sent again by accident.
    Inutilizacao d = m_inutilizacao;
    d.Justificativa = Inutilizacao().Justificativa;
    d.Ano = QString::number(base::Clock::today().year());
    d.Modelo = u"55"_s;
    // The series NF-e are numbered in, never the terminal's receipt series.
    d.Serie = empresa("NFE_SERIE");
    // The first series that is not blank wins: the company's NFE_SERIE, then the parameters'
    // SERIE_NFE, then "1".
    if (d.Serie.isEmpty())
        d.Serie = parametro("SERIE_NFE");
    if (d.Serie.isEmpty())
        d.Serie = u"1"_s;
    return d;
}

void TfrmConsNFe::Inutilizar(const Inutilizacao &dados)
{
    // The numbers are stored before the justification is checked, so a refusal does not make the
    // user type them again.
    m_inutilizacao.NumeroInicial = dados.NumeroInicial;
    m_inutilizacao.NumeroFinal = dados.NumeroFinal;
    if (dados.Justificativa.size() < 15) {
        ui::dialogs().information(u"Justificativa de Inutilização deve ter mais de 15 caracteres!"_s);
        return;
    }
    try {
        const int inicial = TdmNFe::Inteiro(dados.NumeroInicial), final = TdmNFe::Inteiro(dados.NumeroFinal);
        // Going through an integer drops leading zeros, so a typed "001" is sent and compared as
        // "1".
        const QString serie = QString::number(TdmNFe::Inteiro(dados.Serie));
        abreEmpresa();
        // A refusal by return value is turned into an exception carrying status and reason, so it
        // reaches the same catch as a failed call and no note is marked as voided.
        if (!m_nfe.Inutilizar(dados.Justificativa, empresa("CNPJ"), dados.Ano, dados.Modelo, serie, inicial, final,
                              u"NFe"_s)) {
            const nfe::TNFeInutilizacao &inut = m_nfe.DAZuNFe.WebServices().Inutilizacao();
            throw base::Error(QString::number(inut.cStat) + u'|' + inut.xMotivo);
        }
        // The authority's answer and the voiding proof stay where the component saved them.
        const QList<int> mantidas = MarcaInutilizadas(serie, inicial, final);
        QString texto = u"Inutilizado com sucesso!"_s;
        if (!mantidas.isEmpty()) {
            QStringList numeros;
            for (int n : mantidas)
                numeros << QString::number(n);
            texto += u"\r\nAs NF-e "_s + numeros.join(u", "_s) +
                     u" estão autorizadas ou canceladas e não foram marcadas como inutilizadas."_s;
        }
        ui::dialogs().information(texto);
    } catch (const base::Error &erro) {
        relataErro(u"TfrmConsNFe.btnInutilizar"_s, erro.message());
    }
    localiza();
}

QString TfrmConsNFe::sqlDoNumero() const
{
    // A number is unique only within its company and series, so all three are compared. trim()
    // ignores blanks around the stored series, which would otherwise hide a match.
    return u"select CODIGO, SITUACAO from NFE_MASTER where FKEMPRESA = :E and trim(SERIE) = :S and NUMERO = :N"_s;
}

bool TfrmConsNFe::documentoProprio(const QString &situacao) const
{
    // An authorised or cancelled note is a document that exists at the authority, so its status
    // must not be replaced by the voided one.
    return situacao == SituacaoNFe::Transmitida || situacao == SituacaoNFe::Cancelada;
}

void TfrmConsNFe::marcaInutilizada(int codigo)
{
    // Status '5' is what SituacaoDaAba gives for tab 4, so the note moves to the "Inutilizada" tab
    // at the next query.
    m_dados.Conexao.execSQL(u"update NFE_MASTER set SITUACAO = '5' where CODIGO = :C"_s, {{u"C"_s, codigo}});
}

void TfrmConsNFe::Recuperar()
{
    const int codigo = CodigoAtual();
    if (codigo == 0)
        return;
    try {
        m_nfe.RecuperaNFe(codigo, campoAtual("XML"), moedaAtual("TRIB_FED"), moedaAtual("TRIB_EST"),
                          moedaAtual("TRIB_MUN"), u"NFe"_s);
    } catch (const base::Error &erro) {
        relataErro(u"TfrmConsNFe.RecuperaNFe"_s, erro.message());
    }
    // The list is read again after a failure as well as a success, so it shows the status now
    // stored.
    localiza();
}

void TfrmConsNFe::Imprimir()
{
    if (CodigoAtual() == 0)
        return;
    abreEmpresa();
    // The company's number of copies for this print only; the module's other prints keep theirs.
    docprint::TDAZuNFeDANFeRL &danfe = m_nfe.DAZuNFeDANFeRL1;
    const int copias = danfe.NumCopias;
    // A blank or non-numeric NCOPIAS becomes 0 and is raised to one copy; "3" prints three.
    danfe.NumCopias = std::max(1, parametro("NCOPIAS").toInt());
    try {
        // The tax amounts go federal, municipal, state here, while RecuperaNFe takes federal,
        // state, municipal. All are Currency values, so a swap would compile without notice.
        m_nfe.ImprimirNFe(campoAtual("XML"), SituacaoAtual(), u"NFe"_s, moedaAtual("TRIB_FED"), moedaAtual("TRIB_MUN"),
                          moedaAtual("TRIB_EST"));
    } catch (...) {
        // The report component is shared, so its number of copies is restored before the error
        // goes on to the caller.
        danfe.NumCopias = copias;
        throw;
    }
    danfe.NumCopias = copias;
}

int TfrmConsNFe::AbreCarta()
{
    qryCartas.close();
    // The descending order puts the highest sequence on the first row, which is where the next one
    // is read from: after letters 1, 2 and 3 the answer is 4, and with no letters it is 1.
    qryCartas.setSql(u"select * from NFE_CARTA where FK_NFE = :NFE order by SEQUENCIA desc"_s);
    qryCartas.paramByName(u"NFE"_s).setAsInteger(CodigoAtual());
    qryCartas.open();
    return qryCartas.isEmpty() ? 1 : int(campo(qryCartas, "SEQUENCIA").asInteger()) + 1;
}

bool TfrmConsNFe::EnviaCarta(const QString &correcao)
{
    const int codigo = CodigoAtual();
    if (codigo == 0)
        return false;
    abreEmpresa();
    // The sequence is worked out again from the stored letters at the moment of sending, not taken
    // from what the screen showed earlier.
    const int sequencia = AbreCarta();
    // A company registered by CPF is named as the system always did ("000" + CPF); the shared
    // action puts it in the event's CPF element.
    QString autor = fiscalutil::documentoSemPontuacao(empresa("CNPJ"));
    // The prefix brings the 11 digits of a CPF to the 14 of a CNPJ.
    if (empresa("TIPO") == u"FÍSICA"_s)
        autor = u"000"_s + autor;
    try {
        // An error here returns before the insert, so no row is stored and the same sequence is
        // offered at the next attempt.
        m_nfe.CartaCorrecao(ChaveAtual(), autor, sequencia, correcao, u"NFe"_s);
    } catch (const base::Error &erro) {
        relataErro(u"TfrmConsNFe.btnCorrecao"_s, erro.message());
        return false;
    }
    // Registered (135 or 136): only now is the letter kept and the sequence moved on.
    try {
        db::Transaction t(m_dados.Conexao);
        m_dados.InsereNumerado(u"NFE_CARTA"_s, u"CODIGO"_s, [&](int chave) {
            m_dados.Conexao.execSQL(u"insert into NFE_CARTA (CODIGO, FK_NFE, SEQUENCIA, FK_EMPRESA, DATA, CORRECAO) "
                                    "values (:C, :N, :S, :E, :D, :T)"_s,
                                    {{u"C"_s, chave},
                                     {u"N"_s, codigo},
                                     {u"S"_s, sequencia},
                                     {u"E"_s, campo(qryNFe, "FKEMPRESA").asInteger()},
                                     {u"D"_s, base::Clock::today()},
                                     {u"T"_s, correcao}});
        });
        t.commit();
    } catch (const base::Error &erro) {
        ui::dialogs().error(u"A carta de correção %1 foi registrada na SEFAZ, mas não pôde ser gravada:\r\n"_s.arg(sequencia) +
                            erro.message());
    }
    AbreCarta();
    // The answer tells whether the authority registered the letter, not whether the insert worked:
    // it is true even after the storage error above, because the event already exists there.
    return true;
}

void TfrmConsNFe::PreparaEmail(core::TFrmEmail &email)
{
    m_nfe.ImpressoraA4NFe(u"NFe"_s);
    configura();
    const QString numero = campoAtual("NUMERO").trimmed();
    email.vNumero = numero.toInt();
    email.vNome = empresa("FANTASIA");
    email.vTipo = u"NFE"_s;
    email.vTituloAnexo.clear();
    email.eNotaFiscal = true;
    email.AnexaArquivo = false;
    // The list is replaced, not added to, so the key of a note mailed earlier does not stay
    // attached.
    email.LstAnexo = {ChaveAtual()};
    // Without the XML there is nothing to attach, so the error leaves for the caller, who shows
    // the dialog, before the document is prepared.
    if (campoAtual("XML").trimmed().isEmpty())
        throw base::Error(u"O XML da NF-e não está disponível."_s);
    m_nfe.PreparaEmailDocumento(email, campoAtual("XML"));
    email.edtEmail = campoAtual("EMAIL1").trimmed();
    email.EdtAssunto = u"NFE nº"_s + numero;
    email.edtMensagem = u"SEGUE EM ANEXO XML E DANFE NFE nº"_s + numero;
    docprint::TDAZuDFeDANFeReport &layout = m_nfe.LayoutAtual();
    // The three tax amounts are copied from the list's row to the layout, so they must be set
    // again for each note or the previous note's would remain.
    layout.vTribFed = moedaAtual("TRIB_FED");
    layout.vTribEst = moedaAtual("TRIB_EST");
    layout.vTribMun = moedaAtual("TRIB_MUN");
}

void TfrmConsNFe::EnviaWhatsApp()
{
    if (CodigoAtual() == 0) {
        ui::dialogs().information(u"Nenhuma NFe Selecionada."_s);
        return;
    }
    // The closing slash is part of the value because the file paths below are made by plain
    // joining, as in pasta + nome.
    const QString pasta = base::pathJoin(base::programFolder(), u"PDF"_s) + u"/"_s;
    QDir().mkpath(pasta);
    const QString nome = u"NFe Numero "_s + campoAtual("NUMERO").trimmed() + u" Serie "_s + campoAtual("SERIE").trimmed();
    m_nfe.ImpressoraA4NFe(u"NFe"_s);
    nfe::TNotasFiscais &notas = m_nfe.DAZuNFe.NotasFiscais();
    // The component may still hold notes from an earlier action; clearing it makes notas[0] below
    // the note loaded here.
    notas.Clear();
    if (!notas.LoadFromString(campoAtual("XML")))
        throw base::Error(u"O XML da NF-e não está disponível."_s);
    docprint::TDAZuDFeDANFeReport &layout = m_nfe.LayoutAtual();
    layout.vTribFed = moedaAtual("TRIB_FED");
    layout.vTribEst = moedaAtual("TRIB_EST");
    layout.vTribMun = moedaAtual("TRIB_MUN");
    // The folder and document name are borrowed for this one PDF. They are put back before the
    // result is tested, so a PDF reported as failed does not leave the shared layout pointing at
    // this note.
    const QString pdfAnterior = layout.PathPDF, nomeAnterior = layout.NomeDocumento;
    layout.PathPDF = pasta;
    layout.NomeDocumento = nome;
    const bool gravou = notas[0].ImprimirPDF();
    layout.PathPDF = pdfAnterior;
    layout.NomeDocumento = nomeAnterior;
    if (!gravou)
        throw base::Error(u"O PDF da NF-e não pôde ser gerado: "_s + pasta + nome);
    notas[0].GravarXML(nome + u".xml"_s, pasta);

    // Punctuation is dropped before the count, so a number typed with brackets and a hyphen still
    // passes with 11 digits. Without a prompt callback the text is empty and ends in the error
    // below.
    const QString numero = base::onlyDigits(PedeNumeroWhatsApp ? PedeNumeroWhatsApp() : QString());
    if (numero.size() != 11) {
        ui::dialogs().error(u"Número invalido"_s, u"EnvioWhatsApp"_s);
        return;
    }
    // The row is marked last, after the PDF has been generated and the number accepted, so a
    // refused number leaves the files in the folder but no request for the sender.
    db::Transaction t(m_dados.Conexao);
    m_dados.Conexao.execSQL(u"update NFE_MASTER set ENVIO_WHATS_STATUS = 1, PATH_PDF_WHATS = :PDF, "
                            "NUMERO_WHATSAPP = :N, PATH_XML_WHATS = :XML where CODIGO = :C"_s,
                            {{u"PDF"_s, pasta + nome},
                             {u"N"_s, numero},
                             {u"XML"_s, pasta + nome + u".xml"_s},
                             {u"C"_s, CodigoAtual()}});
    t.commit();
    ui::dialogs().information(u"Sua NFe será enviada para o Número informado."_s);
}

void TfrmConsNFe::Relatorio()
{
    if (!qryNFe.active() || qryNFe.isEmpty())
        return;
    // This opens m_empresa, which the report uses below as its second dataset.
    abreEmpresa();
    report::Engine engine;
    engine.loadFromFile(u"Relatorio/ListadeNFe.fr3"_s);
    // The names given here are the ones the template looks its data up by, so they must change
    // together with the template.
    engine.setDataset(u"frxDBDataset1"_s, report::fromDataset(qryNFe));
    engine.setDataset(u"frxDBEmpresa"_s, report::fromDataset(m_empresa));
    // A missing template raises the engine's notice as an error instead of opening a preview.
    if (!engine.templateFound())
        throw base::Error(engine.notice());
    engine.showPreview();
}

} // namespace fiscal
