// Issuing one bank slip through the slip data module: the company's parameters, the slip of a
// customer, its registration at the bank with the answer file, its PDF and its register row.
#include "core/Dados.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/DmForte.h"
#include "core/Insercao.h"

#include "platform/base/Clock.h"
#include "platform/base/Format.h"
#include "platform/base/Paths.h"
#include "platform/base/Text.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/security/SecretStore.h"
#include "platform/db/UnitOfWork.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace core {

using base::Currency;

namespace {

const QString kTitulo = QStringLiteral("Boleto");

// Both texts are read as UTF-8, so accented messages keep their letters; the reason goes on the
// line below "Falha:".
QString falha(const char *oque, const std::exception &e)
{
    return QString::fromUtf8(oque) + QStringLiteral("\r\nFalha: \r\n") + QString::fromUtf8(e.what());
}

// A date typed in the regional form; empty or invalid gives no date.
QDate dataDigitada(const QString &texto)
{
    // The pattern wants two digits for day and month: "05/03/2024" is read, while "5/3/2024" gives
    // an invalid date, just as an empty field does.
    return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

// An instruction code: trimmed, two characters, padded with "0" on the right.
QString instrucao(const QString &texto)
{
    // The padding goes on the right, so "5" becomes "50" and not "05"; an empty text becomes "00"
    // and "123" is cut to "12".
    return texto.trimmed().left(2).leftJustified(2, u'0');
}

// Amounts in the regional decimal form without trailing zeros ("100", "10,5").
QString valorRegional(const QString &maquina)
{
    // Only the decimal sign changes: "10.5" becomes "10,5", and the digits stay as they came. The
    // copy is needed because replace works in place and the argument is const.
    QString v = maquina;
    return v.replace(u'.', u',');
}

QString dataBr(const QDate &d)
{
    // An invalid date gives an empty text, so its key still appears in the answer file, with
    // nothing after the equals sign.
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

void abreParametros(TDados &dados)
{
    // The query is closed before its parameter changes and then opened again, so the row read is
    // that of the current company and not one left from an earlier company.
    db::Query &p = dados.qryBoletoParam;
    p.close();
    p.paramByName(QStringLiteral("empresa")).setAsInteger(empresaAtual(dados.qryEmpresa));
    p.open();
}

QString parametro(TDados &dados, const char *coluna)
{
    // Needs abreParametros to have run first. A company without a parameter row gives empty texts
    // instead of an error, so the comparisons with "S" or "SIM" come out as no.
    return dados.qryBoletoParam.isEmpty() ? QString() : campo(dados.qryBoletoParam, coluna).asString();
}

QString detalhe(int i, const Currency &quarto)
{
    // The dots fill up to a fixed column: the heading has 27 characters for a one-digit number, so
    // 79 - 27 = 52 dots follow the space and "Valor:" starts at the same place on each line. A
    // change to the heading text moves nothing as long as it stays under 79 characters.
    const QString inicio = QStringLiteral("Descrição Produto/Serviço ") + QString::number(i);
    const QString valor = QStringLiteral("R$ ") + base::formatMoney(quarto);
    // The amount is padded to 18 characters but not cut, so a longer one makes the line longer
    // instead of losing digits.
    return inicio + QStringLiteral(" ") + QString(79 - inicio.size(), u'.') + QStringLiteral(" Valor:   ") + valor.leftJustified(18, u' ');
}

} // namespace

QString TDados::SoNumero(const QString &fField)
{
    return base::onlyDigits(fField);
}

void TDados::ZerarListaBoleto(TdmForte &dm)
{
    // GerarBoleto and GravarNoGerenciadorBoleto work on the front of this list, so it has to be
    // emptied before a new slip is included; otherwise an earlier slip could be the one printed
    // and registered.
    dm.DAZuBoleto.ListadeBoletos().clear();
}

// A failure is shown in a dialog and not passed on, so the caller gets no sign of it, and the
// fields set before the failure keep their new values.
void TDados::CarregarParametrosBoleto(TdmForte &dm)
{
    try {
        // The configuration file is optional and is read first, so that the database values
        // assigned below have the last word on the fields they share.
        const QString arquivo = TdmForte::arquivoConfiguracao();
        if (QFile::exists(arquivo))
            dm.LerConfiguracao(arquivo);
        abreParametros(*this);
        dm.LayoutNumero = numeroLayoutBoleto(parametro(*this, "LAYOUT"));
        // The number is cast to the enumeration only when it lies below the count of layout names;
        // a number past the end leaves the component's layout as it was, though LayoutNumero
        // already holds the new one.
        if (dm.LayoutNumero < nomesLayoutBoleto().size())
            dm.DAZuBoleto.LayOut = boleto::LayoutBoleto(dm.LayoutNumero);
        dm.SoftwareHouse = QStringLiteral("Tarvoni");
        // This is a reference into the slip component, so each assignment below takes effect there
        // at once. The values come from the row qryEmpresa stands on, which must therefore be the
        // issuing company.
        boleto::Cedente &c = dm.DAZuBoleto.cedente();
        db::Query &e = qryEmpresa;
        c.Bairro = campo(e, "BAIRRO").asString();
        c.CEP = campo(e, "CEP").asString();
        c.Cidade = campo(e, "CIDADE").asString();
        c.CNPJCPF = campo(e, "CNPJ").asString();
        c.FantasiaCedente = campo(e, "FANTASIA").asString();
        c.Nome = c.FantasiaCedente;
        c.NumeroRes = campo(e, "NUMERO").asString();
        c.Telefone = campo(e, "FONE").asString();
        c.UF = campo(e, "UF").asString();
        dm.LogNivel = QStringLiteral("logNormal");
        dm.PathGravarRegistro = base::pathJoin(base::programFolder(), QStringLiteral("Boleto"), QStringLiteral("Logs"));
        // Only an exact "S" turns this on; an empty or absent parameter leaves it off.
        dm.CedenteWS.IndicadorPix = parametro(*this, "WEBSERVICE_INDICADOR_PIX") == QLatin1String("S");
        // The credentials are stored protected; older rows in clear are read as they are.
        dm.CedenteWS.ClientID = security::readSecret(parametro(*this, "WEBSERVICE_CLIENT_ID"));
        dm.CedenteWS.ClientSecret = security::readSecret(parametro(*this, "WEBSERVICE_CLIENT_SECRET"));
        dm.CedenteWS.KeyUser = security::readSecret(parametro(*this, "WEBSERVICE_KEY_USER"));
    } catch (const std::exception &ex) {
        ui::dialogs().error(falha("Falha ao Carregar Parametros Boleto.", ex), kTitulo);
    }
}

// Reads the payer, creates the slip in the component's list, fills it and hands the bar code back
// through CodBarras. False means that the user has already seen the error, so the caller only has
// to stop; CodBarras is then not to be relied on.
bool TDados::IncluiBoleto(TdmForte &dm, int iCodCliente, const QDate &dtVencimento, const QString &NumDocumento,
                          const Currency &rValor, const Currency &rVlrJuros, const Currency &rVlrDesconto,
                          const Currency &rVlrAbatimento, const Currency &rPercMulta, const QString &dtJuros,
                          const QString &dtDesconto, const QString &dtAbatimento, const QString &dtProtesto,
                          const QString &sInstrucao01, const QString &sInstrucao02, const QDate &dtEmissao,
                          QString &CodBarras)
{
    try {
        // The payer is gathered in a local object first, so the list stays untouched until the
        // customer is known to exist.
        boleto::Pagador sacado;
        bool achou = false;
        consulta(Conexao, QStringLiteral("select RAZAO, CNPJ, ENDERECO, NUMERO, BAIRRO, MUNICIPIO, UF, CEP from PESSOA where CODIGO=:C"),
                 {{"C", iCodCliente}}, [&](db::Query &q) {
                     if (q.isEmpty())
                         return;
                     achou = true;
                     sacado.NomeSacado = campo(q, "RAZAO").asString();
                     sacado.CNPJCPF = SoNumero(campo(q, "CNPJ").asString());
                     sacado.Logradouro = campo(q, "ENDERECO").asString();
                     sacado.Numero = campo(q, "NUMERO").asString();
                     sacado.Bairro = campo(q, "BAIRRO").asString();
                     sacado.Cidade = campo(q, "MUNICIPIO").asString();
                     sacado.UF = campo(q, "UF").asString();
                     sacado.CEP = SoNumero(campo(q, "CEP").asString());
                 });
        // Without the customer there is no slip: the caller stops instead of working on an empty
        // list or on a slip left there before.
        if (!achou) {
            ui::dialogs().error(falha("Falha ao incluir Boleto.", base::Error(QStringLiteral("Cliente %1 não encontrado.").arg(iCodCliente))), kTitulo);
            return false;
        }
        // A CPF has 11 digits and a CNPJ 14, so the length decides. This holds only because
        // SoNumero removed the punctuation: "123.456.789-09" has 14 characters and would otherwise
        // count as a company. An empty document counts as a person.
        sacado.Pessoa = sacado.CNPJCPF.size() > 11 ? boleto::TipoPessoa::pJuridica : boleto::TipoPessoa::pFisica;
        abreParametros(*this);
        // Only the number is refreshed here, for the detail test further down; the layout of the
        // component itself is set in CarregarParametrosBoleto.
        dm.LayoutNumero = numeroLayoutBoleto(parametro(*this, "LAYOUT"));
        // The slip already belongs to the list and t refers to it, so whatever is filled in below
        // is what the later steps find at registration, printing and storing.
        boleto::Titulo &t = dm.DAZuBoleto.CriarTituloNaLista();
        t.Vencimento = dtVencimento;
        t.DataDocumento = dtEmissao;
        t.NumeroDocumento = NumDocumento;
        t.EspecieDoc = parametro(*this, "ESPECIE_DOCTO");
        // This parameter is compared with the whole word "SIM", unlike the other flags here, which
        // hold "S".
        t.Aceite = parametro(*this, "ACEITE") == QLatin1String("SIM") ? boleto::Aceite::atSim : boleto::Aceite::atNao;
        t.DataProcessamento = base::Clock::today();
        t.Carteira = parametro(*this, "CARTEIRA");
        t.ValorDocumento = rValor;
        t.Sacado = sacado;
        t.ValorAbatimento = rVlrAbatimento;
        t.LocalPagamento = parametro(*this, "MS_LOCAL_PAGAMENTO");
        t.ValorMoraJuros = rVlrJuros;
        t.ValorDesconto = rVlrDesconto;
        // These four dates arrive as typed text. One left blank becomes an invalid date, which
        // GravarNoGerenciadorBoleto later stores as no value.
        t.DataMoraJuros = dataDigitada(dtJuros);
        t.DataDesconto = dataDigitada(dtDesconto);
        t.DataAbatimento = dataDigitada(dtAbatimento);
        t.DataProtesto = dataDigitada(dtProtesto);
        t.PercentualMulta = rPercMulta;
        t.CodigoMoraJuros = boleto::CodigoMoraJuros::cjIsento;
        t.OcorrenciaOriginal.Tipo = boleto::TipoOcorrencia::toRemessaBaixar;
        t.Instrucao1 = instrucao(sInstrucao01);
        t.Instrucao2 = instrucao(sInstrucao02);
        // The bank number first: the bar code carries it.
        t.NossoNumero = SoNumero(NumDocumento);
        // The bar code of a Brazilian slip also carries the due date and the amount, so this call
        // has to stay below their assignments.
        CodBarras = dm.DAZuBoleto.MontarCodigoBarras(t);
        if (dm.LayoutNumero == int(boleto::LayoutBoleto::lFaturaDetal)) {
            // The detailed invoice gets nine lines: four with a quarter of the amount each, four
            // blank ones and a fixed closing line. A slip of 100,00 shows 25,00 on the lines
            // numbered 0 to 3.
            const Currency quarto = rValor / Currency(4);
            for (int i = 0; i <= 3; ++i)
                t.Detalhamento << detalhe(i, quarto);
            for (int i = 0; i < 4; ++i)
                t.Detalhamento << QString();
            t.Detalhamento << QStringLiteral("Desconto ........................................................................... Valor: R$ 0,00");
        }
        // Without a company row there are no bytes, and the whole logo step is skipped.
        const QByteArray logo = qryEmpresa.isEmpty() ? QByteArray() : campo(qryEmpresa, "LOGOMARCA").asBytes();
        if (!logo.isEmpty()) {
            // The logo is a nicety: a slip without it is still a slip.
            const QString arquivo = base::pathJoin(base::programFolder(), QStringLiteral("dazu_logo.jpg"));
            // QSaveFile replaces the target only on commit, so a failed write leaves the earlier
            // logo file whole. The slip is given the path only after open, full write and commit
            // have all succeeded.
            QSaveFile f(arquivo);
            if (f.open(QIODevice::WriteOnly) && f.write(logo) == logo.size() && f.commit())
                t.ArquivoLogoEmp = arquivo;
        }
        t.Verso = parametro(*this, "IMP_VERSO_FATURA") == QLatin1String("S");
        return true;
    } catch (const std::exception &ex) {
        ui::dialogs().error(falha("Falha ao incluir Boleto.", ex), kTitulo);
        return false;
    }
}

bool TDados::RegistraBoleto(TdmForte &dm)
{
    try {
        // The operation is set before each sending because dm outlives this call and could still
        // hold another one.
        dm.WebService.Operacao = boleto::OperacaoWS::tpInclui;
        dm.EnviarBoleto();
        // The answer is written before refusals are looked at, so a refused registration leaves
        // its file too. With no answer in the list no file is written and no refusal is found, so
        // the result is true unless EnviarBoleto throws.
        if (!dm.ListaConsultaRetornoWeb.empty())
            gravaRetornoRegistro(dm);
        // One refusal among the answers is enough for false; the bank's messages are gathered and
        // shown together, one per line, in a single dialog.
        QStringList recusas;
        for (const boleto::RetornoWeb &r : dm.ListaConsultaRetornoWeb)
            if (r.recusado())
                recusas << r.mensagemBanco();
        if (!recusas.isEmpty()) {
            ui::dialogs().error(falha("Falha ao registrar Boleto.", base::Error(recusas.join(QStringLiteral("\r\n")))), kTitulo);
            return false;
        }
        return true;
    } catch (const std::exception &ex) {
        ui::dialogs().error(falha("Falha ao registrar Boleto.", ex), kTitulo);
        return false;
    }
}

// Collects the lines of all answers in memory and writes them in one go, replacing the file of the
// previous registration. A failed write throws, and RegistraBoleto turns that into its error
// dialog.
void TDados::gravaRetornoRegistro(TdmForte &dm)
{
    QStringList l;
    const auto par = [&](const char *chave, const QString &valor) { l << QString::fromLatin1(chave) + u'=' + valor; };
    for (const boleto::RetornoWeb &r : dm.ListaConsultaRetornoWeb) {
        par("Cod_Retorno", r.CodRetorno);
        par("Msg_Retorno", r.MsgRetorno);
        par("Ori_Retorno", r.OriRetorno);
        par("HTTP_Result", QString::number(r.HTTPResultCode));
        par("JSON", r.JSON);
        for (size_t j = 0; j < r.ListaRejeicao.size(); ++j) {
            const boleto::RejeicaoWeb &x = r.ListaRejeicao[j];
            // Rejections are counted from 0 again for each answer: the first is [Rejeicao0].
            l << QStringLiteral("[Rejeicao%1]").arg(j);
            par("Campo", x.Campo);
            par("Codigo", x.Codigo);
            par("Versao", x.Versao);
            par("Mensagem", x.Mensagem);
            par("Ocorrencia", x.Ocorrencia);
            par("Valor", x.Valor);
            l << QString();
        }
        l << QStringLiteral("HEADER");
        par("Versao", r.Header.Versao);
        par("Autenticacao", r.Header.Autenticacao);
        par("Usuario_Servico", r.Header.Usuario_Servico);
        par("Usuario", r.Header.Usuario);
        par("Operacao", r.Header.Operacao);
        par("Indice", r.Header.Indice);
        par("Sistema_Origem", r.Header.Sistema_Origem);
        par("Agencia", r.Header.Agencia);
        par("ID_Origem", r.Header.ID_Origem);
        par("Data_Hora", r.Header.Data_Hora.isValid() ? r.Header.Data_Hora.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString());
        par("ID_Processo", r.Header.ID_Processo);
        l << QStringLiteral("DADOS");
        par("Excessao", r.Excessao);
        l << QStringLiteral("CONTROLE_NEGOCIAL");
        par("Origem_Retorno", r.Controle.Origem_Retorno);
        par("NSU", r.Controle.NSU);
        // Some keys, such as this one and Versao, occur more than once within an answer, so a
        // reader must go by the section heading above them.
        par("Cod_Retorno", r.Controle.Cod_Retorno);
        par("Msg_Retorno", r.Controle.Msg_Retorno);
        l << QStringLiteral("COMPROVANTE");
        par("Data", dataBr(r.Comprovante.Data));
        par("Hora", r.Comprovante.Hora);
        l << QStringLiteral("ID_BOLETO");
        par("Codigo_Barras", r.IDBoleto.CodBarras);
        par("Linha_Digitavel", r.IDBoleto.LinhaDig);
        par("Nosso_Numero", r.IDBoleto.NossoNum);
        par("URL", r.IDBoleto.URL);
        l << QStringLiteral("CONSULTA_BOLETO");
        par("Numero_Documento", r.Consulta.NumeroDocumento);
        par("Data_Vencimento", dataBr(r.Consulta.Vencimento));
        par("Valor", valorRegional(r.Consulta.Valor));
        l << QString();
        // The returned title is written only when it carries a bar code; otherwise the whole
        // section is absent, not merely empty.
        if (!r.TituloRet.CodBarras.isEmpty()) {
            const auto &t = r.TituloRet;
            l << QStringLiteral("TITULO_RETORNO");
            par("vencimento_titulo", dataBr(t.Vencimento));
            par("tipo_carteira_titulo", t.Carteira);
            par("nosso_numero", t.NossoNumero);
            par("seu_numero", t.SeuNumero);
            par("especie", t.EspecieDoc);
            par("codigo_barras", t.CodBarras);
            par("numero_linha_digitavel", t.LinhaDig);
            par("local_pagamento", t.Mensagem);
            par("data_processamento", dataBr(t.DataProcessamento));
            par("data_emissao", dataBr(t.DataDocumento));
            par("uso_banco", t.UsoBanco);
            par("valor_titulo", valorRegional(t.ValorDocumento));
            par("valor_desconto", valorRegional(t.ValorDesconto));
            par("valor_outra_deducao", valorRegional(t.ValorDespesaCobranca));
            par("valor_juro_multa", valorRegional(t.ValorMoraJuros));
            par("valor_outro_acrescimo", valorRegional(t.ValorOutrosCreditos));
            par("valor_total_cobrado", valorRegional(t.ValorPago));
            par("texto_informacao_cliente_beneficiario", t.Informativo);
        }
    }
    const QString pasta = base::pathJoin(base::programFolder(), QStringLiteral("Boleto"));
    // The result is not tested here because a missing folder makes the open below fail, and that
    // throws.
    QDir().mkpath(pasta);
    QSaveFile f(base::pathJoin(pasta, QStringLiteral("RetornoRegistro.txt")));
    // The text is built as bytes so that the count returned by write can be compared with its
    // size; accented letters take more than one byte in UTF-8.
    QByteArray texto;
    for (const QString &linha : l)
        texto += linha.toUtf8() + "\r\n";
    if (!f.open(QIODevice::WriteOnly) || f.write(texto) != texto.size() || !f.commit())
        throw base::Error(QStringLiteral("Não foi possível gravar %1.").arg(f.fileName()));
}

// Reports failure through sErro instead of a dialog. sErro is not cleared on success, so the
// caller should pass it empty. sPath is set before printing, so a printing error can come back
// together with the path of a finished PDF.
void TDados::GerarBoleto(TdmForte &dm, QString &sPath, QString &sErro, bool bImprimir)
{
    try {
        // Calling front on an empty list is undefined, so the empty case has to be caught first.
        if (dm.DAZuBoleto.ListadeBoletos().empty())
            throw base::Error(QStringLiteral("Nenhum boleto na lista."));
        const boleto::Titulo &t = dm.DAZuBoleto.ListadeBoletos().front();
        // The folder follows today's month and not the due date: a slip issued in March 2024 goes
        // to "032024".
        const QString pasta = base::pathJoin(base::programFolder(), QStringLiteral("Boleto"),
                                             base::Clock::today().toString(QStringLiteral("MMyyyy")));
        if (!QDir().mkpath(pasta))
            throw base::Error(QStringLiteral("Não foi possível criar a pasta %1.").arg(pasta));
        // Document 1234 due on 10/05/2024 for CPF 12345678909 gives
        // "Boleto_1234_10052024_12345678909.pdf". Issuing the same slip again within the month
        // leads to the same path.
        const QString nome = QStringLiteral("Boleto_") + t.NumeroDocumento + u'_' + t.Vencimento.toString(QStringLiteral("ddMMyyyy")) +
                             u'_' + SoNumero(t.Sacado.CNPJCPF) + QStringLiteral(".pdf");
        dm.DAZuBoleto.NomeArquivo = base::pathJoin(pasta, nome);
        const QString gerado = dm.DAZuBoleto.GerarPDF();
        // The component may report the file it really wrote; when it returns nothing, the
        // requested name stands.
        sPath = gerado.isEmpty() ? dm.DAZuBoleto.NomeArquivo : gerado;
        if (bImprimir)
            dm.DAZuBoleto.Imprimir(QString());
    } catch (const std::exception &ex) {
        sErro = falha("Falha ao Gerar Boleto.", ex);
    }
}

// Stores the first slip of the list only. sPath is the PDF path as GerarBoleto returned it, so
// that step comes first. Errors end in a dialog and the caller is not told.
void TDados::GravarNoGerenciadorBoleto(TdmForte &dm, const QString &sOrigem, const QString &sPath, int iCodCReceber,
                                       int iCodNFeFatura, const QString &CodigoBarras)
{
    Q_UNUSED(sOrigem);
    Q_UNUSED(CodigoBarras); // the register keeps the digitable line, built from the slip itself
    try {
        if (dm.DAZuBoleto.ListadeBoletos().empty())
            throw base::Error(QStringLiteral("Nenhum boleto na lista."));
        const boleto::Titulo &t = dm.DAZuBoleto.ListadeBoletos().front();
        const auto dinheiro = [](const Currency &v) { return QVariant::fromValue(v); };
        // An invalid date becomes an empty variant, so the column receives no value instead of a
        // broken date.
        const auto data = [](const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); };
        // The keys are the column names: the same map builds the insert statement and supplies its
        // values, so a new column needs just one more entry here. The bank number and the
        // digitable line are computed while the map is filled, before the transaction begins.
        const QVariantMap v{
            {"VENCIMENTO", data(t.Vencimento)},
            {"DATA_DOCUMENTO", data(t.DataDocumento)},
            {"NUMERO_DOCUMENTO", t.NumeroDocumento},
            {"DATA_PROCESSAMENTO", data(t.DataProcessamento)},
            {"VALOR_DOCUMENTO", dinheiro(t.ValorDocumento)},
            {"SACADO_NOME_SACADO", t.Sacado.NomeSacado},
            {"SACADO_CNPJCPF", SoNumero(t.Sacado.CNPJCPF)},
            {"SACADO_LOGRADOURO", t.Sacado.Logradouro},
            {"SACADO_NUMERO", t.Sacado.Numero},
            {"SACADO_BAIRRO", t.Sacado.Bairro},
            {"SACADO_CIDADE", t.Sacado.Cidade},
            {"SACADO_UF", t.Sacado.UF},
            {"SACADO_CEP", SoNumero(t.Sacado.CEP)},
            {"VALOR_ABATIMENTO", dinheiro(t.ValorAbatimento)},
            {"VALOR_MORA_JUROS", dinheiro(t.ValorMoraJuros)},
            {"VALOR_DESCONTO", dinheiro(t.ValorDesconto)},
            {"DATA_MORA_JUROS", data(t.DataMoraJuros)},
            {"DATA_DESCONTO", data(t.DataDesconto)},
            {"DATA_ABATIMENTO", data(t.DataAbatimento)},
            {"DATA_PROTESTO", data(t.DataProtesto)},
            {"PERCENTUAL_MULTA", dinheiro(t.PercentualMulta)},
            {"INSTRUCAO1", t.Instrucao1},
            {"INSTRUCAO2", t.Instrucao2},
            {"PATH_PDF_BOLETO", sPath},
            {"FK_CRECEBER", iCodCReceber},
            {"FK_NFE_FATURA", iCodNFeFatura},
            {"RETORNO_WEB_SERVICE", QString()},
            {"NOSSO_NUMERO", dm.DAZuBoleto.MontarCampoNossoNumero(t)},
            {"LINHA_DIGITAVEL", dm.DAZuBoleto.MontarLinhaDigitavel(t)},
        };
        // The key comes from the register's sequence (its trigger numbers a row given none).
        db::unitOfWork(Conexao, [&] {
            Conexao.execSQL(instrucaoInsert(QStringLiteral("BOLETO_GERENCIADOR"), v), v);
        });
    } catch (const std::exception &ex) {
        ui::dialogs().error(falha("Falha ao Gravar no Gerenciador de Boleto.", ex), kTitulo);
    }
}

} // namespace core
