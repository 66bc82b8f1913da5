// MDF-e code converters: every row of every table both ways, the layouts' edge cases, and every
// code written for an element the 3.00 schemas constrain checked against the schemas themselves.
#include "documents/mdfe/model/ConversaoMDFe.h"
#include "documents/model/RegistroEventos.h"
#include "support/esquemas/EsquemasFiscais.h"

#include <gtest/gtest.h>

#include <QDir>

#include <functional>
#include <map>
#include <vector>

using namespace mdfe;
using namespace Qt::StringLiterals;

namespace {

// One converter pair with its table: (value, code) rows; `escrito` false for a row that reads but
// is not what the value writes (a second code of the same value).
struct Linha {
    int valor;
    QString codigo;
    bool escrito = true;
};
struct TabelaConversor {
    std::string nome;
    std::function<QString(int)> paraTexto;
    std::function<int(bool &, const QString &)> deTexto;
    std::vector<Linha> linhas;
    int primeiro; // what an unknown code reads as
};

template <typename E>
TabelaConversor tabela(const char *nome, QString (*to)(E), E (*from)(bool &, const QString &),
                       std::initializer_list<Linha> linhas, E primeiro)
{
    return {nome, [to](int v) { return to(E(v)); }, [from](bool &ok, const QString &s) { return int(from(ok, s)); },
            linhas, int(primeiro)};
}

std::vector<TabelaConversor> tabelas()
{
    using dfe::tiNao;
    using dfe::tiSim;
    return {
        tabela("tpEmit", TpEmitenteMDFeToStr, StrToTpEmitenteMDFe,
               {{teTransportadora, u"1"_s}, {teTranspCargaPropria, u"2"_s}, {teTranspCTeGlobalizado, u"3"_s}},
               teTransportadora),
        tabela("modal", ModalMDFeToStr, StrToModalMDFe,
               {{moRodoviario, u"1"_s}, {moAereo, u"2"_s}, {moAquaviario, u"3"_s}, {moFerroviario, u"4"_s}},
               moRodoviario),
        tabela("tpTransp", TransportadorMDFeToStr, StrToTransportadorMDFe,
               {{ttNenhum, u"0"_s}, {ttETC, u"1"_s}, {ttTAC, u"2"_s}, {ttCTC, u"3"_s}}, ttNenhum),
        tabela("respSeg", RspSegMDFeToStr, StrToRspSegMDFe, {{rsEmitente, u"1"_s}, {rsTomadorServico, u"2"_s}},
               rsEmitente),
        tabela("tpCarga", CargaToStr, StrToCarga,
               {{tcGranelSolido, u"01"_s}, {tcGranelLiquido, u"02"_s}, {tcFrigorificada, u"03"_s},
                {tcConteinerizada, u"04"_s}, {tcCargaGeral, u"05"_s}, {tcNeogranel, u"06"_s},
                {tcPerigosaGranelSolido, u"07"_s}, {tcPerigosaGranelLiquido, u"08"_s},
                {tcPerigosaCargaFrigorificada, u"09"_s}, {tcPerigosaConteinerizada, u"10"_s},
                {tcPerigosaCargaGeral, u"11"_s}},
               tcGranelSolido),
        tabela("indPag", IndPagToStr, StrToIndPag, {{ipVista, u"0"_s}, {ipPrazo, u"1"_s}}, ipVista),
        tabela("tpComp", CompToStr, StrToComp,
               {{tcValePedagio, u"01"_s}, {tcImpostos, u"02"_s}, {tcDespesas, u"03"_s}, {tcOutros, u"99"_s}},
               tcValePedagio),
        // "0" reads as no, and an unknown code too: never a high-performance operation by accident.
        tabela("indAltoDesemp", IndAltoDesempToStr, StrToIndAltoDesemp,
               {{tiSim, u"1"_s}, {tiNao, u""_s}, {tiNao, u"0"_s, false}}, tiNao),
        tabela("tpValePed", TpValePedToStr, StrToTpValePed,
               {{tvpNenhum, u""_s}, {tvpTAG, u"01"_s}, {tvpCupom, u"02"_s}, {tvpCartao, u"03"_s}}, tvpNenhum),
        tabela("categCombVeic", CategCombVeicToStr, StrToCategCombVeic,
               {{tcNenhum, u""_s}, {tcVeicCom2Eixos, u"02"_s}, {tcVeicCom3Eixos, u"04"_s}, {tcVeicCom4Eixos, u"06"_s},
                {tcVeicCom5Eixos, u"07"_s}, {tcVeicCom6Eixos, u"08"_s}, {tcVeicCom7Eixos, u"10"_s},
                {tcVeicCom8Eixos, u"11"_s}, {tcVeicCom9Eixos, u"12"_s}, {tcVeicCom10Eixos, u"13"_s},
                {tcVeicComAcima10Eixos, u"14"_s}},
               tcNenhum),
        tabela("tpAntecip", TpAntecipToStr, StrToTpAntecip,
               {{taNenhum, u""_s}, {taNaoPermiteAntecipar, u"0"_s}, {taPermiteAntecipar, u"1"_s},
                {taPermiteAnteciparComConfirmacao, u"2"_s}},
               taNenhum),
        tabela("servico", LayOutMDFeToServico, ServicoToLayOutMDFe,
               {{LayMDFeRecepcao, u"MDFeRecepcao"_s}, {LayMDFeRetRecepcao, u"MDFeRetRecepcao"_s},
                {LayMDFeConsulta, u"MDFeConsultaProtocolo"_s}, {LayMDFeStatusServico, u"MDFeStatusServico"_s},
                {LayMDFeEvento, u"RecepcaoEvento"_s}, {LayMDFeConsNaoEnc, u"MDFeConsNaoEnc"_s},
                {LayMDFeDistDFeInt, u"MDFeDistDFeInt"_s}, {LayMDFeRecepcaoSinc, u"MDFeRecepcaoSinc"_s}},
               LayMDFeRecepcao),
        tabela("tpEvento", static_cast<QString (*)(dfe::TpcnTpEvento)>(dfe::TpEventoToStr), StrToTpEventoMDFe,
               {{dfe::teNaoMapeado, u"-99999"_s}, {dfe::teCancelamento, u"110111"_s},
                {dfe::teEncerramento, u"110112"_s}, {dfe::teInclusaoCondutor, u"110114"_s},
                {dfe::teInclusaoDFe, u"110115"_s}, {dfe::tePagamentoOperacao, u"110116"_s},
                {dfe::teEncerramentoFisco, u"310112"_s}, {dfe::teRegistroPassagemBRId, u"510620"_s},
                {dfe::teConfirmaServMDFe, u"110117"_s}, {dfe::teAlteracaoPagtoServMDFe, u"110118"_s}},
               dfe::teNaoMapeado),
    };
}

TEST(MdfeCodes, EveryTableRow_ConvertsBothWays_UnknownCodeGivesTheFirstValue)
{
    for (const TabelaConversor &t : tabelas()) {
        SCOPED_TRACE(t.nome);
        for (const Linha &l : t.linhas) {
            SCOPED_TRACE(l.codigo.toStdString());
            if (l.escrito) {
                EXPECT_EQ(t.paraTexto(l.valor), l.codigo);
            }
            bool ok = false;
            EXPECT_EQ(t.deTexto(ok, l.codigo), l.valor);
            EXPECT_TRUE(ok);
            // Letter case is ignored on the way in.
            ok = false;
            EXPECT_EQ(t.deTexto(ok, l.codigo.toLower()), l.valor);
            EXPECT_TRUE(ok);
        }
        bool ok = true;
        EXPECT_EQ(t.deTexto(ok, u"?x"_s), t.primeiro);
        EXPECT_FALSE(ok);
    }
}

TEST(MdfeCodes, EdgeCasesOfTheLayout)
{
    bool ok = true;
    EXPECT_EQ(StrToTpEventoMDFe(ok, u"110110"_s), dfe::teNaoMapeado); // only other documents use it
    EXPECT_FALSE(ok);
    EXPECT_EQ(StrToTpEventoMDFe(ok, u"-99999"_s), dfe::teNaoMapeado);
    EXPECT_TRUE(ok);

    EXPECT_EQ(ServicoToLayOutMDFe(ok, u"mdferecepcaosinc"_s), LayMDFeRecepcaoSinc);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ServicoToLayOutMDFe(ok, u" MDFeRecepcao"_s), LayMDFeRecepcao); // not trimmed
    EXPECT_FALSE(ok);
    EXPECT_EQ(LayOutMDFeToServico(LayMDFeURLQRCode), QString());
    EXPECT_EQ(LayOutMDFeToServico(LayURLConsultaMDFe), QString());

    EXPECT_EQ(StrToIndAltoDesemp(ok, u"0"_s), dfe::tiNao);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrToIndAltoDesemp(ok, QString()), dfe::tiNao);
    EXPECT_TRUE(ok);
    EXPECT_EQ(IndAltoDesempToStr(dfe::tiNao), QString());

    EXPECT_EQ(StrToCategCombVeic(ok, u"03"_s), tcNenhum);
    EXPECT_FALSE(ok);
    EXPECT_EQ(CategCombVeicToStr(tcVeicCom3Eixos), u"04"_s);
    EXPECT_EQ(CompToStr(tcOutros), u"99"_s);
    EXPECT_EQ(StrToComp(ok, u"04"_s), tcValePedagio);
    EXPECT_FALSE(ok);
    EXPECT_EQ(TransportadorMDFeToStr(ttNenhum), u"0"_s);
    EXPECT_EQ(RspSegMDFeToDescricao(rsEmitente), u"EMITENTE"_s);
    EXPECT_EQ(RspSegMDFeToDescricao(rsTomadorServico), u"TOMADOR SERVICO"_s);
}

TEST(MdfeCodes, VersionsSchemasAndServiceSchemas)
{
    bool ok = false;
    EXPECT_EQ(DblToVersaoMDFe(ok, 3.0), ve300);
    EXPECT_TRUE(ok);
    EXPECT_EQ(DblToVersaoMDFe(ok, 1), ve100);
    EXPECT_TRUE(ok);
    for (double d : {2.0, 3.1, 0.0, -3.0}) {
        ok = true;
        EXPECT_EQ(DblToVersaoMDFe(ok, d), ve100) << d;
        EXPECT_FALSE(ok) << d;
    }
    EXPECT_EQ(VersaoMDFeToStr(ve100), u"1.00"_s);
    EXPECT_EQ(VersaoMDFeToStr(ve300), u"3.00"_s);
    EXPECT_EQ(VersaoMDFeToDbl(ve100), 1.0);
    EXPECT_EQ(VersaoMDFeToDbl(ve300), 3.0);
    EXPECT_EQ(VersaoMDFeToDbl(TVersaoMDFe(7)), 0.0);
    for (TModalMDFe m : {moRodoviario, moAereo, moAquaviario, moFerroviario}) {
        EXPECT_EQ(VersaoModalMDFeToStr(ve100, m), u"1.00"_s);
        EXPECT_EQ(VersaoModalMDFeToStr(ve300, m), u"3.00"_s);
    }
    EXPECT_EQ(VersaoModalMDFeToStr(ve300, TModalMDFe(9)), QString());

    EXPECT_EQ(SchemaMDFeToStr(schevAlteracaoPagtoServMDFe), u"evAlteracaoPagtoServMDFe"_s);
    EXPECT_EQ(SchemaMDFeToStr(schErro), u"Erro"_s);
    EXPECT_EQ(SchemaMDFeToStr(schmdfeModalRodoviario), u"mdfeModalRodoviario"_s);
    const std::pair<TLayOutMDFe, TSchemaMDFe> esquemas[] = {
        {LayMDFeRecepcao, schMDFe},          {LayMDFeRetRecepcao, schconsReciMDFe},
        {LayMDFeConsulta, schconsSitMDFe},   {LayMDFeStatusServico, schconsStatServMDFe},
        {LayMDFeEvento, schEventoMDFe},      {LayMDFeConsNaoEnc, schconsMDFeNaoEnc},
        {LayMDFeDistDFeInt, schdistDFeInt},  {LayMDFeRecepcaoSinc, schMDFe},
        {LayMDFeURLQRCode, schErro},         {LayURLConsultaMDFe, schErro},
    };
    for (const auto &[layout, schema] : esquemas)
        EXPECT_EQ(LayOutMDFeToSchema(layout), schema) << int(layout);
    // Every schema text but the error one names a file of the 3.00 set, in any letter case (the
    // distribution's request has a set of its own).
    QSet<QString> arquivos;
    for (const QString &f : QDir(esquemas::pastaEsquemas() + u"/mdfe/schemas/v3_0"_s).entryList({u"*.xsd"_s}))
        arquivos.insert(f.toLower());
    for (int v = schMDFe; v <= schevAlteracaoPagtoServMDFe; ++v) {
        const QString nome = SchemaMDFeToStr(TSchemaMDFe(v));
        if (nome != u"distDFeInt"_s) {
            EXPECT_TRUE(arquivos.contains((nome + u"_v3.00.xsd"_s).toLower())) << nome.toStdString();
        }
    }
}

TEST(MdfeCodes, EventConverterIsInTheRegistryUnderMDFe)
{
    RegistrarEventosMDFe();
    bool ok = false;
    EXPECT_EQ(docfiscal::StrToTpEventoDFe(ok, u"110112"_s, u"mdfe"_s), dfe::teEncerramento);
    EXPECT_TRUE(ok);
    EXPECT_EQ(docfiscal::StrToTpEventoDFe(ok, u"110110"_s, u"MDFe"_s), dfe::teNaoMapeado);
    EXPECT_FALSE(ok);
}

QString el(const QString &nome)
{
    return u"//xs:element[@name='"_s + nome + u"']"_s;
}

// Every code written for an element the 3.00 schemas constrain is one they allow, read from the
// schemas (not copied); the empty code means "not given" and is never written.
TEST(MdfeCodes, EveryWrittenCode_IsOneThe300SchemasAllow)
{
    // Codes the converters keep that the published 3.00 schemas no longer hold, and why:
    // ttNenhum's "0" is never written in the XML (tpTransp is left out; only the ini text has it);
    // the coupon and card toll vouchers ("02", "03") are the layout's own codes, which the current
    // schema replaced by plate reading: a document with them fails its schema check before it is
    // sent, never silently.
    const std::map<std::string, QSet<QString>> foraDoEsquema = {{"tpTransp", {u"0"_s}},
                                                                {"tpValePed", {u"02"_s, u"03"_s}}};
    const QString pasta = u"mdfe/schemas/v3_0"_s;
    for (const TabelaConversor &t : tabelas()) {
        if (t.nome == "servico" || t.nome == "tpEvento" || t.nome == "indAltoDesemp")
            continue;
        SCOPED_TRACE(t.nome);
        const QSet<QString> permitidos = esquemas::enumeracoes(pasta, el(QString::fromStdString(t.nome)));
        ASSERT_FALSE(permitidos.isEmpty());
        const auto excecoes = foraDoEsquema.count(t.nome) ? foraDoEsquema.at(t.nome) : QSet<QString>{};
        for (const Linha &l : t.linhas) {
            const QString codigo = t.paraTexto(l.valor);
            if (codigo.isEmpty() || excecoes.contains(codigo))
                continue;
            EXPECT_TRUE(permitidos.contains(codigo)) << "writes " << codigo.toStdString();
        }
    }
    // The indicator's schema knows only "1": "no" is the element left out.
    EXPECT_EQ(esquemas::enumeracoes(pasta, el(u"indAltoDesemp"_s)), QSet<QString>{u"1"_s});
}

} // namespace
