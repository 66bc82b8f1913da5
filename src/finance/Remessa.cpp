// The remittance editor and list.
#include "finance/Remessa.h"

#include "finance/DtmCBR.h"
#include "finance/FormatosCBR.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/base/Text.h"
#include "platform/boleto/Banco.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/fiscalutil/Documento.h"
#include "platform/report/DbSource.h"
#include "platform/report/Report.h"

#include <QFile>
#include <QRegularExpression>

namespace finance {

using core::campo;

namespace {

// The remittance's receivables that may be tied: open bank slips of the company, free, never
// sent or marked to be sent again. The condition on the free UUID makes two editors on two
// computers tie each receivable once.
const char kTiaveis[] = "update CRECEBER set ID_CBR_REMESSA_UUID = :U where FKEMPRESA = :E and SITUACAO = 'A' and TIPO = 'B' "
                        "and ID_CBR_REMESSA_UUID is null and (coalesce(REMESSA, 'N') <> 'S' or REMESSA_REENVIAR = 'S')";

// The first two characters of an instruction text, blanks trimmed first, padded with zeros.
QString codigoInstrucao(const QString &texto)
{
    // Only the start of the text counts: "06 abc" gives "06", and an empty text gives "00".
    return texto.trimmed().left(2).leftJustified(2, u'0');
}

} // namespace

// Receivables are tied to the remittance by writing its UUID into their ID_CBR_REMESSA_UUID.
// IncluirTitulos commits this at once, before the remittance itself is stored by Confirmar, so an
// editor left without confirming has to undo it, which Fecha does for a new remittance.
TfrmREMESSAcadastro::TfrmREMESSAcadastro(core::TDados &dados, TdtmCBR &dtm)
    : TfrmDefaultCadastro(dados.Conexao, &dtm.tabCBR_REMESSA), m_dados(dados), m_dtm(dtm)
{
    FCampoChave = QStringLiteral("ID_CBR_REMESSA");
    podeExcluir = DireitoCBR(dados, QStringLiteral("frmREMESSAcadastro"), "EXCLUIR");
    podeIncluir = DireitoCBR(dados, QStringLiteral("frmREMESSAcadastro"), "INCLUIR");
}

void TfrmREMESSAcadastro::Novo()
{
    FOperacao = TOperacao::TIncluir;
    FGravouRemessa = false;
    m_nova = true;
    m_dtm.NovaRemessa();
    // The UUID is kept in a member because the tying and releasing steps all use it, and it has to
    // be read after NovaRemessa has prepared the new record.
    m_uuid = m_dtm.tabCBR_REMESSA.fieldByName(QStringLiteral("ID_CBR_REMESSA_UUID")).asString();
    // Closed so that the titles of a remittance edited earlier are not shown under the new one;
    // IncluirTitulos opens it again.
    m_dtm.qryREMESSA_TITULOS.close();
}

bool TfrmREMESSAcadastro::Alterar(qint64 idRemessa)
{
    FOperacao = TOperacao::TEditar;
    FGravouRemessa = false;
    m_nova = false;
    m_dtm.AbreRemessa(idRemessa);
    // An id without a row ends here, before edit() is called. m_nova is already false by then, so
    // a later Fecha releases nothing.
    if (m_dtm.tabCBR_REMESSA.isEmpty())
        return false;
    m_uuid = m_dtm.tabCBR_REMESSA.fieldByName(QStringLiteral("ID_CBR_REMESSA_UUID")).asString();
    m_dtm.tabCBR_REMESSA.edit();
    return true;
}

QString TfrmREMESSAcadastro::uuid() const
{
    return m_uuid;
}

namespace {

void reabreTitulos(db::Query &q, const QString &uuid)
{
    // The query is closed first so that opening it runs it again with the new UUID and picks up
    // what has just been written. Both the editor's list and the selection used by GerarRemessa go
    // through here, so each must have a parameter of this name.
    q.close();
    q.paramByName(QStringLiteral("ID_CBR_REMESSA_UUID")).setAsString(uuid);
    q.open();
}

} // namespace

bool TfrmREMESSAcadastro::IncluirTitulos()
{
    // One update ties every receivable that qualifies at that moment; the user then takes out the
    // unwanted ones with ExcluirTitulo.
    const QString u = uuid();
    db::unitOfWork(m_dados.Conexao, [&] {
        m_dados.Conexao.execSQL(QString::fromLatin1(kTiaveis), {{QStringLiteral("U"), u}, {QStringLiteral("E"), m_dados.idEmpresa}});
    });
    reabreTitulos(m_dtm.qryREMESSA_TITULOS, u);
    // The test is on the reopened list, not on the number of rows just tied. A second call that
    // finds nothing new therefore still returns true while titles tied earlier remain.
    if (m_dtm.qryREMESSA_TITULOS.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Não foram encontrados Titulos em condição para envio para remessa!"),
                                  QStringLiteral("Aviso!"));
        return false;
    }
    return true;
}

void TfrmREMESSAcadastro::ExcluirTitulo(int codigo)
{
    if (ui::dialogs().question(QStringLiteral("Confirma exclusão do registro selecionado ?"), QStringLiteral("Confirmação!"))) {
        db::unitOfWork(m_dados.Conexao, [&] {
            // The condition on the UUID keeps the update from releasing a receivable that is not
            // tied to this remittance, for instance when the list on screen is out of date.
            m_dados.Conexao.execSQL(QStringLiteral("update CRECEBER set ID_CBR_REMESSA_UUID = null where CODIGO = :C and ID_CBR_REMESSA_UUID = :U"),
                                    {{QStringLiteral("C"), codigo}, {QStringLiteral("U"), uuid()}});
        });
    }
    reabreTitulos(m_dtm.qryREMESSA_TITULOS, uuid());
}

void TfrmREMESSAcadastro::liberaTodos()
{
    db::unitOfWork(m_dados.Conexao, [&] {
        // Besides untying the titles, the two flags make them meet the "not sent or to be sent
        // again" condition of kTiaveis, so a later IncluirTitulos can take them again as long as
        // they are still open bank slips. The UUID condition limits this to the titles of this
        // remittance.
        m_dados.Conexao.execSQL(QStringLiteral("update CRECEBER set ID_CBR_REMESSA_UUID = null, REMESSA_REENVIAR = 'S', REMESSA = 'N' "
                                               "where ID_CBR_REMESSA_UUID = :U"),
                                {{QStringLiteral("U"), uuid()}});
    });
    reabreTitulos(m_dtm.qryREMESSA_TITULOS, uuid());
}

void TfrmREMESSAcadastro::Limpar()
{
    // The question belongs to the button only: Fecha calls liberaTodos directly and releases
    // without asking.
    if (ui::dialogs().question(QStringLiteral("Confirma limpeza de todos registros ?"), QStringLiteral("Confirmação!")))
        liberaTodos();
}

void TfrmREMESSAcadastro::Confirmar()
{
    FGravouRemessa = true;
    try {
        db::unitOfWork(m_dados.Conexao, [&] { m_dtm.PostaRemessa(); });
    } catch (const std::exception &e) {
        // The flag has to go back to false, because Fecha reads it: left true after a failed post,
        // it would keep the titles of a new remittance tied although the remittance was not
        // stored.
        FGravouRemessa = false;
        throw base::Error(QStringLiteral("Ocorreu o erro abaixo no processo, favor contactar suporte!\r\n\r\n") + MensagemErro(e));
    }
    // Read after the post has succeeded, so the caller gets the key of a stored remittance; a
    // failure has already left through the exception.
    FRetornoCadastro.Identificador = m_dtm.tabCBR_REMESSA.fieldByName(QStringLiteral("ID_CBR_REMESSA")).value();
    FRetornoCadastro.Alterado = true;
}

void TfrmREMESSAcadastro::Cancelar()
{
    TfrmDefaultCadastro::Cancelar();
    // Fecha decides by this flag, so after a cancel it releases the titles of a remittance opened
    // with Novo.
    FGravouRemessa = false;
}

// To be called whenever the editor is left, whether confirmed or not, since the titles were tied
// in units of work already committed and no rollback brings them back. After Confirmar the flag
// FGravouRemessa makes it do nothing.
void TfrmREMESSAcadastro::Fecha()
{
    // Only a remittance that was never stored gives back what it tied; one already stored (and
    // perhaps written to its file) keeps its titles when its editor is left.
    if (!FGravouRemessa && m_nova && !uuid().isEmpty())
        liberaTodos();
}

TfrmREMESSAmanutencao::TfrmREMESSAmanutencao(core::TDados &dados, TdtmCBR &dtm)
    : TfrmDefaultConsulta(dados.Conexao), m_dados(dados), m_dtm(dtm)
{
    // CancelarRemessa keeps the row and sets CANCELADA to 'S', so this condition is what takes a
    // cancelled remittance off the list.
    qryDefault.setSql(QStringLiteral("select * from CBR_REMESSA where ID_EMPRESA = :ID_EMPRESA and CANCELADA = 'N'"));
    ConfiguraTela();
    // Newest first; the id settles the order among remittances with the same DATA.
    FSQLOrdem = QStringLiteral(" order by DATA desc, ID_CBR_REMESSA desc");
}

void TfrmREMESSAmanutencao::FormShow()
{
    podeIncluir = DireitoCBR(m_dados, QStringLiteral("frmREMESSAmanutencao"), "INCLUIR");
    podeEditar = DireitoCBR(m_dados, QStringLiteral("frmREMESSAmanutencao"), "EDITAR");
    Abre();
}

void TfrmREMESSAmanutencao::Abre()
{
    // The key must be the parameter name used in the constructor's SQL. The company is read at
    // each opening, so the list follows the current one.
    FParametros = {{QStringLiteral("ID_EMPRESA"), m_dados.idEmpresa}};
    AtualizaConsulta();
}

qint64 TfrmREMESSAmanutencao::idAtual()
{
    // 0 stands for "no row selected", so callers test temLinha() before they use the id in an
    // update.
    return temLinha() ? campo(qryDefault, "ID_CBR_REMESSA").asInteger() : 0;
}

bool TfrmREMESSAmanutencao::podeAlterar()
{
    // The date is written by Processada; from then on the remittance counts as handled by the bank
    // and may no longer be changed.
    return temLinha() && campo(qryDefault, "DATA_PROC_BANCO").isNull();
}

namespace {

// The titles of the file: one per recorded row, filled as the bank's layout wants them.
void preencheTitulos(boleto::Cobranca &c, db::Query &remessa, db::Query &titulos, const QString &especie)
{
    // The component belongs to the data module and outlives the call, so titles left from an
    // earlier generation or a failed attempt would otherwise go into this file too.
    c.ListadeBoletos().clear();
    const bool bancoDoBrasil = c.numeroBanco() == 1;
    const QString carteira = campo(remessa, "CARTEIRA").asString().trimmed();
    for (titulos.first(); !titulos.eof(); titulos.next()) {
        boleto::Titulo &t = c.CriarTituloNaLista();
        t.Vencimento = campo(titulos, "DT_VENCIMENTO").asDateTime().date();
        t.DataDocumento = campo(titulos, "DT_EMISSAO").asDateTime().date();
        const QString numero = campo(titulos, "NBOLETO").asString();
        t.NumeroDocumento = numero;
        t.EspecieDoc = especie;
        t.Aceite = boleto::Aceite::atNao;
        t.DataProcessamento = campo(remessa, "DATA").asDateTime().date();
        t.Carteira = carteira;
        // For bank 1 the bank's number is the wallet followed by the slip number: CARTEIRA "17"
        // and NBOLETO "123" give "17123". The other banks get the slip number alone.
        t.NossoNumero = bancoDoBrasil ? carteira + numero : numero;
        t.ValorDocumento = campo(titulos, "VALOR").asCurrency();
        t.Sacado.NomeSacado = campo(titulos, "CLI_RAZAOSOCIAL").asString();
        const QString documento = fiscalutil::documentoSemPontuacao(campo(titulos, "CLI_CNPJCPF").asString());
        // The length of the bare document tells a person (11) from a company (14). Any other
        // length stops the whole generation, naming the customer to correct, and the unit of work
        // in GerarRemessa undoes what was recorded.
        if (documento.size() == 11)
            t.Sacado.Pessoa = boleto::TipoPessoa::pFisica;
        else if (documento.size() == 14)
            t.Sacado.Pessoa = boleto::TipoPessoa::pJuridica;
        else
            throw base::Error(QStringLiteral("Erro com CPF/CNPJ Cliente: \r\n") + campo(titulos, "CLI_CNPJCPF").asString() +
                              QStringLiteral(" | ") + t.Sacado.NomeSacado);
        t.Sacado.CNPJCPF = documento;
        t.Sacado.Logradouro = campo(titulos, "CLI_ENDERECO").asString();
        t.Sacado.Numero = campo(titulos, "CLI_ENDNUMERO").asString();
        t.Sacado.Bairro = campo(titulos, "CLI_ENDBAIRRO").asString();
        t.Sacado.Cidade = campo(titulos, "CLI_ENDCIDADE").asString();
        t.Sacado.UF = campo(titulos, "CLI_ENDUF").asString().trimmed();
        t.Sacado.CEP = campo(titulos, "CLI_ENDCEP").asString();
        t.LocalPagamento = campo(remessa, "LOCAL_DE_PAGAMENTO").asString();
        const QString mensagem = campo(remessa, "MENSAGEM").asString();
        // Splitting an empty string yields a list with one empty line, so an empty message is
        // given as an empty list instead. The optional \r accepts both kinds of line break.
        t.Mensagem = mensagem.isEmpty() ? QStringList() : mensagem.split(QRegularExpression(QStringLiteral("\r?\n")));
        t.OcorrenciaOriginal.Tipo = boleto::TipoOcorrencia::toRemessaRegistrar;
        t.Instrucao1 = codigoInstrucao(campo(remessa, "INSTRUCAO1").asString());
        // Bank 33 gets a fixed value whatever INSTRUCAO2 holds.
        t.Instrucao2 = campo(remessa, "IDBANCO").asInteger() == 33 ? QStringLiteral("2")
                                                                   : codigoInstrucao(campo(remessa, "INSTRUCAO2").asString());
    }
}

} // namespace

// The tied receivables are first copied into CBR_REMESSA_TITULOS and the file is built from that
// copy, so the remittance keeps the values it was made with even if a customer or receivable
// changes later. Returns the file's path, or an empty string when no remittance is selected; every
// failure leaves as an exception.
QString TfrmREMESSAmanutencao::GerarRemessa()
{
    if (!temLinha())
        return {};
    // A filled LOCAL_ARQUIVO is the mark of a generated remittance, and it is what refuses a
    // second generation. CancelarRemessa tests the same field.
    const QString gerado = campo(qryDefault, "LOCAL_ARQUIVO").asString().trimmed();
    if (!gerado.isEmpty())
        throw base::Error(QStringLiteral("Arquivo de Remessa já foi gerado!") + gerado);
    const qint64 id = idAtual();
    const QString uuid = campo(qryDefault, "ID_CBR_REMESSA_UUID").asString();
    db::Connection &conexao = m_dados.Conexao;
    // Declared outside the unit of work so that the handler at the end still knows which file to
    // delete.
    QString arquivo;
    try {
        // The titles recorded, the file written and everything marked as one unit: a unit that
        // fails leaves no file and the remittance as it was, ready to be generated again.
        db::unitOfWork(conexao, [&] {
            // The path is filled at this point only if the body is being run again after an
            // attempt that had already written a file; that file is removed before a new one is
            // made.
            if (!arquivo.isEmpty())
                QFile::remove(arquivo);
            arquivo.clear();
            // Rows recorded earlier for this remittance would otherwise be joined by a second set,
            // and each title would go into the file twice.
            conexao.execSQL(QStringLiteral("delete from CBR_REMESSA_TITULOS where ID_CBR_REMESSA = :R"), {{QStringLiteral("R"), id}});
            db::Query &sel = m_dtm.qryCBR_TITULOS_SEL;
            reabreTitulos(sel, uuid);
            for (sel.first(); !sel.eof(); sel.next()) {
                const auto v = [&](const char *c) { return campo(sel, c).value(); };
                // The document and the postal code are stored without punctuation. preencheTitulos
                // tells the kind of customer by the document's length, and the report puts the
                // punctuation back with FormataCPFCNPJ.
                conexao.execSQL(
                    QStringLiteral("insert into CBR_REMESSA_TITULOS (ID_EMPRESA, ID_CBR_REMESSA, ID_CBR_TITULOS, NBOLETO, DT_EMISSAO, "
                                   "DT_VENCIMENTO, VALOR, CLI_RAZAOSOCIAL, CLI_CNPJCPF, CLI_ENDERECO, CLI_ENDNUMERO, CLI_ENDBAIRRO, "
                                   "CLI_ENDCIDADE, CLI_ENDUF, CLI_ENDCEP, DT_PAGAMENTO, CANCELAMENTO_LOJA, PAGAMENTO_LOJA, "
                                   "ALTERACAO_LOJA) values (:E, :R, :T, :NB, :EM, :VE, :VA, :RA, :DOC, :EN, :NU, :BA, :CI, :UF, "
                                   ":CEP, :PG, :CL, :PL, :AL)"),
                    {{QStringLiteral("E"), v("FKEMPRESA")},
                     {QStringLiteral("R"), id},
                     {QStringLiteral("T"), v("CODIGO")},
                     {QStringLiteral("NB"), v("NBOLETO")},
                     {QStringLiteral("EM"), v("DATA")},
                     {QStringLiteral("VE"), v("DTVENCIMENTO")},
                     {QStringLiteral("VA"), v("VALOR")},
                     {QStringLiteral("RA"), v("RAZAO")},
                     {QStringLiteral("DOC"), fiscalutil::documentoSemPontuacao(campo(sel, "CNPJ").asString())},
                     {QStringLiteral("EN"), v("ENDERECO")},
                     {QStringLiteral("NU"), v("NUMERO")},
                     {QStringLiteral("BA"), v("BAIRRO")},
                     {QStringLiteral("CI"), v("MUNICIPIO")},
                     {QStringLiteral("UF"), v("UF")},
                     {QStringLiteral("CEP"), base::onlyDigits(campo(sel, "CEP").asString())},
                     {QStringLiteral("PG"), v("DATA_RECEBIMENTO")},
                     {QStringLiteral("CL"), v("CANCELAMENTO_LOJA")},
                     {QStringLiteral("PL"), v("PAGAMENTO_LOJA")},
                     {QStringLiteral("AL"), v("ALTERACAO_LOJA")}});
            }
            sel.close();
            db::Query titulos(conexao);
            // Read through the same connection inside the same unit, so the rows just inserted are
            // visible before the commit. The report uses the same order, so its lines follow the
            // titles of the file.
            titulos.setSql(QStringLiteral("select * from CBR_REMESSA_TITULOS where ID_EMPRESA = :E and ID_CBR_REMESSA = :R "
                                          "order by ID_CBR_TITULOS"));
            titulos.paramByName(QStringLiteral("E")).setAsInteger(m_dados.idEmpresa);
            titulos.paramByName(QStringLiteral("R")).setAsInteger(id);
            titulos.open();
            // Nothing is tied to the remittance, for example because all its titles were taken out
            // in the editor; the exception stops before any file is written.
            if (titulos.isEmpty())
                throw base::Error(QStringLiteral("Não foram encontrados Títulos para Geração da Remessa, favor verificar!"));

            // The component has to be configured first: numeroBanco() is compared just below and
            // also steers how preencheTitulos builds the bank's number.
            m_dtm.ConfigurarBoleta();
            boleto::Cobranca &c = m_dtm.DAZuBoleto1;
            // The remittance holds the bank it was made for, while the configuration selected now
            // may be another one. The check comes before the titles are filled, so no file in the
            // wrong bank's layout is produced.
            if (campo(qryDefault, "IDBANCO").asInteger() != c.numeroBanco())
                throw base::Error(QStringLiteral("Banco gerado nesta remessa difere da configuração selecionada!"));
            preencheTitulos(c, qryDefault, titulos, campo(m_dtm.qryCBR_CONFIG, "ESPECIEDOC").asString().trimmed());
            try {
                // The path is assigned as soon as the file exists, so a failure in any later step,
                // such as reading it back or an update, can still delete it.
                arquivo = c.GerarRemessa(int(id));
                QFile f(arquivo);
                if (!f.open(QIODevice::ReadOnly))
                    throw base::Error(QStringLiteral("Não foi possível ler o arquivo gerado: %1").arg(arquivo));
                // Latin-1 maps each byte to one character, so no byte sequence in the file can
                // fail to decode on its way into ARQUIVO.
                const QString conteudo = QString::fromLatin1(f.readAll());
                // The clock is read once, so that DATA_GERACAO and REMESSA_DATA fall on the same
                // day even if midnight passes between the updates.
                const QDateTime agora = base::Clock::now();
                conexao.execSQL(QStringLiteral("update CBR_REMESSA set DATA_GERACAO = :D, LOCAL_ARQUIVO = :A, ARQUIVO = :C "
                                               "where ID_CBR_REMESSA = :R"),
                                {{QStringLiteral("D"), agora}, {QStringLiteral("A"), arquivo}, {QStringLiteral("C"), conteudo},
                                 {QStringLiteral("R"), id}});
                // 'S' with REMESSA_REENVIAR 'N' marks the titles as sent, which fails the
                // condition in kTiaveis. The UUID stays, so CancelarRemessa can still find them.
                conexao.execSQL(QStringLiteral("update CRECEBER set REMESSA = 'S', REMESSA_REENVIAR = 'N', REMESSA_DATA = :D, "
                                               "REMESSA_ARQUIVO = :A where ID_CBR_REMESSA_UUID = :U"),
                                {{QStringLiteral("D"), agora.date()}, {QStringLiteral("A"), arquivo}, {QStringLiteral("U"), uuid}});
            } catch (const std::exception &e) {
                throw base::Error(QStringLiteral("Ocorreu erro ao gerar a Remessa!\r\n") + MensagemErro(e));
            }
        });
    } catch (const std::exception &e) {
        // The rollback covers the database only; the file on disk has to be removed by hand. The
        // path is empty when the failure came before the file was written.
        if (!arquivo.isEmpty())
            QFile::remove(arquivo);
        throw base::Error(QStringLiteral("Ocorreu erro na geraçao do arquivo da remessa:\r\n\r\n") + MensagemErro(e));
    }
    // The reload brings the new LOCAL_ARQUIVO into the current row, and the check at the start of
    // this method relies on it when the user asks for the same remittance again.
    Reabre(QStringLiteral("ID_CBR_REMESSA"), id);
    ui::dialogs().warning(QStringLiteral("Arquivo de Remessa Gerado com Sucesso!\r\n") + arquivo +
                              QStringLiteral("\r\nEnvie o Arquivo acima para o Banco!"),
                          QStringLiteral("Remessa"));
    return arquivo;
}

void TfrmREMESSAmanutencao::Processada()
{
    if (!temLinha())
        return;
    // Taken before the question so that the list can be reloaded at the same remittance, which
    // happens with either answer.
    const qint64 id = idAtual();
    if (ui::dialogs().question(QStringLiteral("Deseja realmente marcar esta Remessa como Processada pelo Banco ?"),
                               QStringLiteral("Confirmação"))) {
        db::unitOfWork(m_dados.Conexao, [&] {
            m_dados.Conexao.execSQL(QStringLiteral("update CBR_REMESSA set DATA_PROC_BANCO = :D where ID_CBR_REMESSA = :R"),
                                    {{QStringLiteral("D"), base::Clock::now()}, {QStringLiteral("R"), id}});
        });
    }
    Reabre(QStringLiteral("ID_CBR_REMESSA"), id);
}

void TfrmREMESSAmanutencao::CancelarRemessa()
{
    if (!temLinha())
        return;
    if (!ui::dialogs().question(QStringLiteral("Deseja realmente efetuar a exclusão da remessa selecionada?"),
                                QStringLiteral("Confirmação")))
        return;
    const qint64 id = idAtual();
    const QString uuid = campo(qryDefault, "ID_CBR_REMESSA_UUID").asString();
    // Read before the updates, because it decides how the titles are released. Those of a
    // generated remittance have REMESSA 'S', and only REMESSA_REENVIAR 'S' lets kTiaveis take them
    // again; for one without a file the flags are left as they were.
    const bool gerada = !campo(qryDefault, "LOCAL_ARQUIVO").asString().trimmed().isEmpty();
    try {
        // Both updates form one unit: a failure between them would otherwise leave a remittance
        // that still counts as valid but has lost its titles.
        db::unitOfWork(m_dados.Conexao, [&] {
            // A file the bank may have received goes again in the next remittance.
            m_dados.Conexao.execSQL(gerada ? QStringLiteral("update CRECEBER set ID_CBR_REMESSA_UUID = null, REMESSA_REENVIAR = 'S' "
                                                            "where ID_CBR_REMESSA_UUID = :U")
                                           : QStringLiteral("update CRECEBER set ID_CBR_REMESSA_UUID = null where ID_CBR_REMESSA_UUID = :U"),
                                    {{QStringLiteral("U"), uuid}});
            m_dados.Conexao.execSQL(QStringLiteral("update CBR_REMESSA set CANCELADA = 'S' where ID_EMPRESA = :E and ID_CBR_REMESSA = :R"),
                                    {{QStringLiteral("E"), m_dados.idEmpresa}, {QStringLiteral("R"), id}});
        });
    } catch (const std::exception &e) {
        throw base::Error(QStringLiteral("Ocorreu erro ao tentar cancelar a Remessa.\r\n\r\n") + MensagemErro(e));
    }
    // The cancelled row no longer meets the list's condition and disappears here, so there is no
    // row to return to as in the other actions.
    Atualizar();
}

namespace {

// The remittance report: a header with the company, the number, the generation, the file and the
// beneficiary's account; one line per title; the page number at the foot.
const char kModeloRemessa[] = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport><TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
<TfrxPageHeader Name="Cabecalho" Top="0" Height="118">
<TfrxMemoView Left="0" Top="0" Width="500" Height="18" Font.Size="11" Font.Style="1" Text="[frxDBRemessa.&#34;EMPRESA&#34;]"/>
<TfrxMemoView Left="500" Top="0" Width="218" Height="14" Font.Size="7" HAlign="haRight" Text="[frxDBRemessa.&#34;AGORA&#34;]"/>
<TfrxMemoView Left="0" Top="20" Width="718" Height="14" Font.Size="8" Text="Remessa Número.: [frxDBRemessa.&#34;NUMERO&#34;]"/>
<TfrxMemoView Left="0" Top="34" Width="718" Height="14" Font.Size="8" Text="Data Geração...: [frxDBRemessa.&#34;GERACAO&#34;]"/>
<TfrxMemoView Left="0" Top="48" Width="718" Height="14" Font.Size="8" Text="Arquivo Gerado.: [frxDBRemessa.&#34;ARQUIVO&#34;]"/>
<TfrxMemoView Left="0" Top="62" Width="718" Height="14" Font.Size="8" Text="Conta Cedente..: [frxDBRemessa.&#34;CONTA&#34;]"/>
<TfrxMemoView Left="0" Top="96" Width="60" Height="14" Font.Size="7" Font.Style="1" Text="Cód.Tit."/>
<TfrxMemoView Left="60" Top="96" Width="80" Height="14" Font.Size="7" Font.Style="1" HAlign="haRight" Text="Valor R$"/>
<TfrxMemoView Left="150" Top="96" Width="70" Height="14" Font.Size="7" Font.Style="1" Text="Vencimento"/>
<TfrxMemoView Left="220" Top="96" Width="170" Height="14" Font.Size="7" Font.Style="1" Text="Cliente"/>
<TfrxMemoView Left="390" Top="96" Width="50" Height="14" Font.Size="7" Font.Style="1" Text="Pag.Loja"/>
<TfrxMemoView Left="440" Top="96" Width="50" Height="14" Font.Size="7" Font.Style="1" Text="Alt.Loja"/>
<TfrxMemoView Left="490" Top="96" Width="55" Height="14" Font.Size="7" Font.Style="1" Text="Canc.Loja"/>
<TfrxMemoView Left="545" Top="96" Width="173" Height="14" Font.Size="7" Font.Style="1" Text="Doc."/>
</TfrxPageHeader>
<TfrxMasterData Name="Itens" Top="0" Height="14" DataSetName="frxDBItens">
<TfrxMemoView Left="0" Top="0" Width="60" Height="14" Font.Size="7" Text="[frxDBItens.&#34;ID_CBR_TITULOS&#34;]"/>
<TfrxMemoView Left="60" Top="0" Width="80" Height="14" Font.Size="7" HAlign="haRight" Text="[frxDBItens.&#34;VALOR&#34;]"/>
<TfrxMemoView Left="150" Top="0" Width="70" Height="14" Font.Size="7" Text="[frxDBItens.&#34;DT_VENCIMENTO&#34;]"/>
<TfrxMemoView Left="220" Top="0" Width="170" Height="14" Font.Size="7" Text="[frxDBItens.&#34;CLIENTE&#34;]"/>
<TfrxMemoView Left="390" Top="0" Width="50" Height="14" Font.Size="7" Text="[frxDBItens.&#34;PAGAMENTO_LOJA&#34;]"/>
<TfrxMemoView Left="440" Top="0" Width="50" Height="14" Font.Size="7" Text="[frxDBItens.&#34;ALTERACAO_LOJA&#34;]"/>
<TfrxMemoView Left="490" Top="0" Width="55" Height="14" Font.Size="7" Text="[frxDBItens.&#34;CANCELAMENTO_LOJA&#34;]"/>
<TfrxMemoView Left="545" Top="0" Width="173" Height="14" Font.Size="7" Text="[frxDBItens.&#34;DOC&#34;]"/>
</TfrxMasterData>
<TfrxPageFooter Name="Rodape" Top="0" Height="16">
<TfrxMemoView Left="518" Top="2" Width="200" Height="14" Font.Size="7" HAlign="haRight" Text="Página: [Page#]"/>
</TfrxPageFooter>
</TfrxReportPage></TfrxReport>)";

} // namespace

// Two in-memory tables feed the report: one header row and one line per recorded title. Their
// column names must match the fields named in kModeloRemessa. A cancelled remittance, or one of
// another company, leaves the header table without a row.
std::unique_ptr<report::Report> TfrmREMESSAmanutencao::relatorio(qint64 id)
{
    db::Query cabecalho(m_dados.Conexao);
    cabecalho.setSql(QStringLiteral("select R.*, E.RAZAO from CBR_REMESSA R join EMPRESA E on E.CODIGO = R.ID_EMPRESA "
                                    "where R.ID_EMPRESA = :E and R.ID_CBR_REMESSA = :R and R.CANCELADA = 'N'"));
    cabecalho.paramByName(QStringLiteral("E")).setAsInteger(m_dados.idEmpresa);
    cabecalho.paramByName(QStringLiteral("R")).setAsInteger(id);
    cabecalho.open();
    auto remessa = std::make_shared<report::Table>(QStringList{"EMPRESA", "NUMERO", "GERACAO", "ARQUIVO", "CONTA", "AGORA"});
    if (!cabecalho.isEmpty()) {
        // A remittance without a valid generation date is printed with that field blank.
        const QDateTime geracao = campo(cabecalho, "DATA_GERACAO").asDateTime();
        // The account is joined as bank, branch and account, the first two padded with zeros:
        // IDBANCO 1, AGENCIA "1234" and CONTA "56789" give "001 01234 56789".
        remessa->append({campo(cabecalho, "RAZAO").asString().trimmed(), QString::number(id),
                         geracao.isValid() ? geracao.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString(),
                         campo(cabecalho, "LOCAL_ARQUIVO").asString(),
                         QStringLiteral("%1 %2 %3").arg(campo(cabecalho, "IDBANCO").asInteger(), 3, 10, QLatin1Char('0'))
                             .arg(campo(cabecalho, "AGENCIA").asString().trimmed().rightJustified(5, u'0'), campo(cabecalho, "CONTA").asString()),
                         base::Clock::now().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))});
    }
    // The lines come from the copy made by GerarRemessa, not from CRECEBER, so the print shows the
    // amounts and customer data that went into the file.
    db::Query itens(m_dados.Conexao);
    itens.setSql(QStringLiteral("select * from CBR_REMESSA_TITULOS where ID_EMPRESA = :E and ID_CBR_REMESSA = :R order by ID_CBR_TITULOS"));
    itens.paramByName(QStringLiteral("E")).setAsInteger(m_dados.idEmpresa);
    itens.paramByName(QStringLiteral("R")).setAsInteger(id);
    itens.open();
    auto linhas = std::make_shared<report::Table>(QStringList{"ID_CBR_TITULOS", "VALOR", "DT_VENCIMENTO", "CLIENTE", "PAGAMENTO_LOJA",
                                                              "ALTERACAO_LOJA", "CANCELAMENTO_LOJA", "DOC"});
    // Amounts and dates are turned into text here, so the template prints them without any
    // formatting of its own. The customer's name is cut to 22 characters to suit its narrow
    // column.
    for (itens.first(); !itens.eof(); itens.next())
        linhas->append({campo(itens, "ID_CBR_TITULOS").asInteger(), base::formatMoney(campo(itens, "VALOR").asCurrency()),
                        campo(itens, "DT_VENCIMENTO").asDateTime().date().toString(QStringLiteral("dd/MM/yyyy")),
                        campo(itens, "CLI_RAZAOSOCIAL").asString().left(22), campo(itens, "PAGAMENTO_LOJA").asString(),
                        campo(itens, "ALTERACAO_LOJA").asString(), campo(itens, "CANCELAMENTO_LOJA").asString(),
                        FormataCPFCNPJ(campo(itens, "CLI_CNPJCPF").asString())});
    std::unique_ptr<report::Report> r = report::createReport();
    r->loadFromText(QByteArray(kModeloRemessa), QStringLiteral("RelRemessa.fr3"));
    // The two names are those the template uses in its expressions and in the DataSetName of the
    // detail band; renaming one side alone would leave the report without its data.
    r->setDataset(QStringLiteral("frxDBRemessa"), remessa);
    r->setDataset(QStringLiteral("frxDBItens"), linhas);
    return r;
}

void TfrmREMESSAmanutencao::Imprimir()
{
    // The temporary that owns the report lives until the end of the statement, so the report
    // exists for the whole showPreview() call and is freed when it returns.
    if (temLinha())
        relatorio(idAtual())->showPreview();
}

} // namespace finance
