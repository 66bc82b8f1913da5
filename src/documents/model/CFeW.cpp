// The CF-e writer: the document frame, identification, parties, totals, payments, additional
// information and signature. The items are in CFeWItem.cpp.
#include "documents/model/CFeW.h"

#include "documents/dfe/TrechosXml.h"
#include "documents/model/CFeCodigos.h"
#include "documents/dfe/Conversao.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/model/UtilNFe.h"

#include <algorithm>

using namespace dfe;

namespace docfiscal {

using namespace Qt::StringLiterals;
using base::Currency;

namespace {

const QString kMaximo = u"Número de ocorrências maior que o máximo permitido - Máximo "_s;

QString versaoTexto(const Currency &v)
{
    return QString::number(v.toDouble(), 'f', 2);
}

} // namespace

TCFeW::TCFeW(TCFe &cfe) : CFe(cfe)
{
    Gerador.FIgnorarTagNivel = u"|?xml version|CFe xmlns|infCFe versao|obsCont|obsFisco|"_s;
}

bool TCFeW::desde(const char *versao) const
{
    return CFe.infCFe.versaoDadosEnt >= Currency::fromString(QString::fromLatin1(versao));
}

QString TCFeW::ObterNomeArquivo() const
{
    return ChaveAcessoSemFormatacao(CFe.infCFe.ID) + u"-cfe.xml"_s;
}

QString TCFeW::nroAjustado(const QString &nro) const
{
    return CompletarZerosEsquerda3(Opcoes.AjustarTagNro, nro);
}

bool TCFeW::GerarXml(bool apenasTagsAplicacao)
{
    ApenasTagsAplicacao = apenasTagsAplicacao;
    Gerador.LayoutArquivoTXT.clear();
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ArquivoFormatoTXT.clear();
    Gerador.ReiniciarCaminho();

    Gerador.wGrupo(u"CFe"_s);
    gerarInfCFe();
    gerarIde();
    gerarEmit();
    gerarDest();
    gerarEntrega();
    gerarDet();
    gerarTotal();
    gerarPgto();
    gerarInfAdic();
    if (desde("0.08") && completo())
        GerarObsFiscoCFe(Gerador, CFe.obsFisco, u"ZA01"_s, u"ZA02"_s, u"ZA02"_s, u"ZA03"_s);
    Gerador.wGrupo(u"/infCFe"_s);
    GerarAssinaturaCFe(Gerador, CFe.signature, Opcoes.GerarTagAssinatura, CFe.infCFe.ID);
    Gerador.wGrupo(u"/CFe"_s);
    return Gerador.ListaDeAlertas.isEmpty();
}

void TCFeW::gerarInfCFe()
{
    QString atributos;
    if (completo())
        atributos += u" versao=\""_s + versaoTexto(CFe.infCFe.versao) + u'"';
    atributos += u" versaoDadosEnt=\""_s + versaoTexto(CFe.infCFe.versaoDadosEnt) + u'"';
    if (completo()) {
        atributos += u" versaoSB=\""_s + IntToStrZero(CFe.infCFe.versaoSB, 6) + u'"';
        // The model keeps the bare key; the document's identifier carries the "CFe" prefix.
        const QString chave = ChaveAcessoSemFormatacao(CFe.infCFe.ID);
        atributos += u" Id=\""_s + (chave.isEmpty() ? QString() : u"CFe"_s + chave) + u'"';
    }
    Gerador.wGrupo(u"infCFe"_s + atributos);
}

void TCFeW::gerarIde()
{
    const cfe::Tide &ide = CFe.ide;
    Gerador.wGrupo(u"ide"_s, u"B01"_s);
    if (completo()) {
        Gerador.wCampo(tcInt, u"B02"_s, u"cUF"_s, 2, 2, 0, ide.cUF, u"Código IBGE da UF"_s);
        if (!ValidarCodigoUF(ide.cUF))
            Gerador.wAlerta(u"B02"_s, u"cUF"_s, u"Código IBGE da UF"_s, u"Conteúdo inválido"_s);
        Gerador.wCampo(tcInt, u"B03"_s, u"cNF"_s, 6, 6, 0, ide.cNF, u"Código do Documento Fiscal"_s);
        Gerador.wCampo(tcInt, u"B04"_s, u"mod"_s, 2, 2, 0, ide.modelo, u"Modelo do Documento Fiscal"_s);
        Gerador.wCampo(tcInt, u"B05"_s, u"nserieSAT"_s, 9, 9, 0, ide.nserieSAT, u"Série do Documento Fiscal"_s);
        Gerador.wCampo(tcInt, u"B06"_s, u"nCFe"_s, 6, 6, 0, IntToStrZero(ide.nCFe, 6),
                       u"Número do Cupom Fiscal Eletronico"_s);
        Gerador.wCampo(tcDatCFe, u"B07"_s, u"dEmi"_s, 8, 8, 0, ide.Emissao(), u"Data de emissão"_s);
        Gerador.wCampo(tcHorCFe, u"B08"_s, u"hEmi"_s, 6, 6, 0, ide.Emissao(), u"Hora de emissão"_s);
        Gerador.wCampo(tcInt, u"B09"_s, u"cDV"_s, 1, 1, 0, ide.cDV, u"Digito Verificador"_s);
        Gerador.wCampo(tcStr, u"B10"_s, u"tpAmb"_s, 1, 1, 0, TipoAmbienteToStr(ide.tpAmb),
                       u"Identificação do Ambiente"_s);
    }
    Gerador.wCampoCNPJCPF(u"B11"_s, u"B11"_s, ide.CNPJ, true, true);
    Gerador.wCampo(tcStr, u"B12"_s, u"signAC"_s, 1, 344, 1, ide.signAC, u"Assinatura do Aplicativo Comercial"_s);
    if (completo())
        Gerador.wCampo(tcStr, u"B13"_s, u"assinaturaQRCODE"_s, 344, 344, 0, ide.assinaturaQRCODE,
                       u"Assinatura Digital para uso em QRCODE"_s);
    Gerador.wCampo(tcInt, u"B14"_s, u"numeroCaixa"_s, 3, 3, 1, ide.numeroCaixa,
                   u"Número do Caixa ao qual o SAT está conectado"_s);
    Gerador.wGrupo(u"/ide"_s);
}

void TCFeW::gerarEmit()
{
    const cfe::TEmit &emitente = CFe.Emit;
    Gerador.wGrupo(u"emit"_s, u"C01"_s);
    Gerador.wCampoCNPJCPF(u"C02"_s, u"C02"_s, emitente.CNPJ, true, true);
    if (completo()) {
        Gerador.wCampo(tcStr, u"C03"_s, u"xNome"_s, 1, 60, 0, emitente.xNome, u"Razão social ou Nome"_s);
        Gerador.wCampo(tcStr, u"C04"_s, u"xFant"_s, 1, 60, 0, emitente.xFant, u"Razão social ou Nome"_s);
        gerarEnderEmit();
    }
    // The device compares the registration as 12 characters: digits, then spaces. The spaces are
    // the value, so the text filter (which trims) must not touch it.
    QString ie = SomenteNumeros(emitente.IE).trimmed();
    if (ie.size() < 12)
        ie = ie.leftJustified(12, u' ');
    Gerador.wCampo(tcStrOrig, u"C12"_s, u"IE"_s, 2, 14, 1, ie, u"Inscrição Estadual"_s, false);
    const bool temIM = !emitente.IM.trimmed().isEmpty();
    if (temIM)
        Gerador.wCampo(tcStr, u"C13"_s, u"IM"_s, 1, 15, 1, emitente.IM, u"Inscrição Municipal"_s);
    if (completo())
        Gerador.wCampo(tcInt, u"C14"_s, u"cRegTrib"_s, 1, 1, 1, RegTribToStr(emitente.cRegTrib).toInt(),
                       u"Código de Regime Tributário"_s);
    if (temIM && emitente.cRegTribISSQN != RTISSNenhum)
        Gerador.wCampo(tcInt, u"C15"_s, u"cRegTribISSQN"_s, 1, 1, 1, RegTribISSQNToStr(emitente.cRegTribISSQN).toInt(),
                       u"Regime Especial de Tributação do ISSQN"_s);
    Gerador.wCampo(tcStr, u"C16"_s, u"indRatISSQN"_s, 1, 1, 1, IndRatISSQNToStr(emitente.indRatISSQN),
                   u"Indicador de rateio do Desconto sobre subtotal entre itens sujeitos à tributação pelo ISSQN."_s);
    Gerador.wGrupo(u"/emit"_s);
}

void TCFeW::gerarEnderEmit()
{
    const cfe::TenderEmit &e = CFe.Emit.EnderEmit;
    Gerador.wGrupo(u"enderEmit"_s, u"C05"_s);
    Gerador.wCampo(tcStr, u"C06"_s, u"xLgr"_s, 2, 60, 0, e.xLgr, u"Logradouro"_s);
    Gerador.wCampo(tcStr, u"C07"_s, u"nro"_s, 1, 60, 0, nroAjustado(e.nro), u"Número do Logradouro"_s);
    Gerador.wCampo(tcStr, u"C08"_s, u"xCpl"_s, 1, 60, 0, e.xCpl, u"Complemento"_s);
    Gerador.wCampo(tcStr, u"C09"_s, u"xBairro"_s, 2, 60, 0, e.xBairro, u"Bairro"_s);
    Gerador.wCampo(tcStr, u"C10"_s, u"xMun"_s, 2, 60, 0, e.xMun, u"Nome do município"_s);
    Gerador.wCampo(tcInt, u"C11"_s, u"CEP"_s, 8, 8, 0, e.CEP, u"CEP"_s);
    Gerador.wGrupo(u"/enderEmit"_s);
}

void TCFeW::gerarDest()
{
    Gerador.wGrupo(u"dest"_s, u"E01"_s);
    Gerador.wCampoCNPJCPF(u"E02"_s, u"E03"_s, CFe.Dest.CNPJCPF, false, true);
    Gerador.wCampo(tcStr, u"E04"_s, u"xNome"_s, 1, 60, 0, CFe.Dest.xNome, u"Razão social ou Nome"_s);
    Gerador.wGrupo(u"/dest"_s);
}

void TCFeW::gerarEntrega()
{
    const cfe::TEntrega &e = CFe.Entrega;
    if (e.Vazia())
        return;
    Gerador.wGrupo(u"entrega"_s, u"G01"_s);
    Gerador.wCampo(tcStr, u"G02"_s, u"xLgr"_s, 2, 60, 1, e.xLgr, u"Logradouro"_s);
    Gerador.wCampo(tcStr, u"G03"_s, u"nro"_s, 1, 60, 1, nroAjustado(e.nro), u"Número do Logradouro"_s);
    Gerador.wCampo(tcStr, u"G04"_s, u"xCpl"_s, 1, 60, 0, e.xCpl, u"Complemento"_s);
    Gerador.wCampo(tcStr, u"G05"_s, u"xBairro"_s, 1, 60, 1, e.xBairro, u"Bairro"_s);
    Gerador.wCampo(tcStr, u"G06"_s, u"xMun"_s, 2, 60, 1, e.xMun, u"Nome do município"_s);
    Gerador.wCampo(tcStr, u"G07"_s, u"UF"_s, 2, 2, 1, e.UF, u"Sigla da UF"_s);
    if (!UFValida(e.UF))
        Gerador.wAlerta(u"G07"_s, u"UF"_s, u"Sigla da UF"_s, u"Conteúdo inválido"_s);
    Gerador.wGrupo(u"/entrega"_s);
}

void TCFeW::gerarTotal()
{
    const cfe::TTotal &t = CFe.Total;
    Gerador.wGrupo(u"total"_s, u"W01"_s);
    if (completo()) {
        gerarICMSTot();
        Gerador.wCampo(tcDe2, u"W11"_s, u"vCFe"_s, 3, 15, 1, t.vCFe, u"Valor Total do CF-e"_s);
        gerarISSQNtot();
    }
    const cfe::TDescAcrEntr &d = t.DescAcrEntr;
    if (d.vDescSubtot > Currency() || d.vAcresSubtot > Currency()) {
        Gerador.wGrupo(u"DescAcrEntr"_s, u"W19"_s);
        Gerador.wCampo(tcDe2, u"W20"_s, u"vDescSubtot"_s, 3, 15, 0, d.vDescSubtot,
                       u"Valor de Desconto sobre Subtotal"_s);
        Gerador.wCampo(tcDe2, u"W21"_s, u"vAcresSubtot"_s, 3, 15, 0, d.vAcresSubtot,
                       u"Valor de Acréscimo sobre Subtotal"_s);
        Gerador.wGrupo(u"/DescAcrEntr"_s);
    }
    Gerador.wCampo(tcDe2, u"W22"_s, u"vCFeLei12741"_s, 3, 15, 1, t.vCFeLei12741,
                   u"Valor aproximado dos tributos do CFe-SAT – Lei 12741/12."_s);
    Gerador.wGrupo(u"/total"_s);
}

void TCFeW::gerarICMSTot()
{
    const cfe::TICMSTot &t = CFe.Total.ICMSTot;
    const Currency valores[] = {t.vICMS, t.vProd, t.vDesc, t.vPIS, t.vCOFINS, t.vPISST, t.vCOFINSST, t.vOutro};
    if (std::none_of(std::begin(valores), std::end(valores), [](const Currency &v) { return v > Currency(); }))
        return;
    Gerador.wGrupo(u"ICMSTot"_s, u"W02"_s);
    Gerador.wCampo(tcDe2, u"W03"_s, u"vICMS"_s, 3, 15, 1, t.vICMS, u"Valor do ICMS"_s);
    Gerador.wCampo(tcDe2, u"W04"_s, u"vProd"_s, 3, 15, 1, t.vProd, u"Valor Total Bruto dos Produtos ou Serviços"_s);
    Gerador.wCampo(tcDe2, u"W05"_s, u"vDesc"_s, 3, 15, 1, t.vDesc, u"Valor do desconto"_s);
    Gerador.wCampo(tcDe2, u"W06"_s, u"vPIS"_s, 3, 15, 1, t.vPIS, u"Valor do PIS"_s);
    Gerador.wCampo(tcDe2, u"W07"_s, u"vCOFINS"_s, 3, 15, 1, t.vCOFINS, u"Valor do COFINS"_s);
    Gerador.wCampo(tcDe2, u"W08"_s, u"vPISST"_s, 3, 15, 1, t.vPISST, u"Valor do PIS ST"_s);
    Gerador.wCampo(tcDe2, u"W09"_s, u"vCOFINSST"_s, 3, 15, 1, t.vCOFINSST, u"Valor do COFINS ST"_s);
    Gerador.wCampo(tcDe2, u"W10"_s, u"vOutro"_s, 3, 15, 1, t.vOutro, u"Outras Despesas Acessórias"_s);
    Gerador.wGrupo(u"/ICMSTot"_s);
}

void TCFeW::gerarISSQNtot()
{
    const cfe::TISSQNtot &t = CFe.Total.ISSQNtot;
    const Currency valores[] = {t.vBC, t.vISS, t.vPIS, t.vCOFINS, t.vPISST, t.vCOFINSST};
    if (std::none_of(std::begin(valores), std::end(valores), [](const Currency &v) { return v > Currency(); }))
        return;
    Gerador.wGrupo(u"ISSQNtot"_s, u"W12"_s);
    Gerador.wCampo(tcDe2, u"W13"_s, u"vBC"_s, 3, 15, 1, t.vBC, u"Valor da BC do ICMS"_s);
    Gerador.wCampo(tcDe2, u"W14"_s, u"vISS"_s, 3, 15, 1, t.vISS, u"Valor do Imposto sobre Serviço"_s);
    Gerador.wCampo(tcDe2, u"W15"_s, u"vPIS"_s, 3, 15, 1, t.vPIS, u"Valor do PIS"_s);
    Gerador.wCampo(tcDe2, u"W16"_s, u"vCOFINS"_s, 3, 15, 1, t.vCOFINS, u"Valor do COFINS"_s);
    Gerador.wCampo(tcDe2, u"W17"_s, u"vPISST"_s, 3, 15, 1, t.vPISST, u"Valor do PIS ST"_s);
    Gerador.wCampo(tcDe2, u"W18"_s, u"vCOFINSST"_s, 3, 15, 1, t.vCOFINSST, u"Valor do COFINS ST"_s);
    Gerador.wGrupo(u"/ISSQNtot"_s);
}

void TCFeW::gerarPgto()
{
    Gerador.wGrupo(u"pgto"_s, u"WA01"_s);
    if (CFe.Pagto.Count() > 10)
        Gerador.wAlerta(u"WA02"_s, u"MP"_s, u"Grupo de informações sobre Pagamento do CFe"_s, kMaximo + u"10"_s);
    for (int i = 0; i < CFe.Pagto.Count(); ++i) {
        const cfe::TMPCollectionItem &mp = CFe.Pagto[i];
        Gerador.wGrupo(u"MP"_s, u"WA02"_s);
        Gerador.wCampo(tcStr, u"WA03"_s, u"cMP"_s, 2, 2, 0, CodigoMPToStr(mp.cMP), u"Código do Meio de Pagamento"_s);
        Gerador.wCampo(tcDe2, u"WA04"_s, u"vMP"_s, 3, 15, 1, mp.vMP, u"Valor do Meio de Pagamento"_s);
        Gerador.wCampo(tcInt, u"WA05"_s, u"cAdmC"_s, 3, 3, 0, mp.cAdmC,
                       u"Credenciadora de cartão de débito ou crédito"_s);
        if (desde("0.09"))
            Gerador.wCampo(tcStr, u"WA07"_s, u"cAut"_s, 1, 20, 0, mp.cAut, u"Número da Autorização"_s);
        Gerador.wGrupo(u"/MP"_s);
    }
    if (completo())
        Gerador.wCampo(tcDe2, u"WA06"_s, u"vTroco"_s, 3, 15, 1, CFe.Pagto.vTroco, u"Valor do troco"_s);
    Gerador.wGrupo(u"/pgto"_s);
}

void TCFeW::gerarInfAdic()
{
    const cfe::TInfAdic &info = CFe.InfAdic;
    if (info.infCpl.trimmed().isEmpty() && info.obsFisco.Count() == 0)
        return;
    Gerador.wGrupo(u"infAdic"_s, u"Z01"_s);
    // The complementary text keeps its runs of spaces (receipts align columns with them).
    const bool retirarEspacos = Gerador.Opcoes.RetirarEspacos;
    Gerador.Opcoes.RetirarEspacos = false;
    try {
        Gerador.wCampo(tcStr, u"Z02"_s, u"infCpl"_s, 1, 5000, 0, info.infCpl,
                       u"Informações complementares de interesse do Contribuinte"_s);
    } catch (...) {
        Gerador.Opcoes.RetirarEspacos = retirarEspacos;
        throw;
    }
    Gerador.Opcoes.RetirarEspacos = retirarEspacos;
    if (!desde("0.08") && completo())
        GerarObsFiscoCFe(Gerador, info.obsFisco, u"Z03"_s, u"Z04"_s, u"Z04"_s, u"Z05"_s);
    Gerador.wGrupo(u"/infAdic"_s);
}

void GerarObsFiscoCFe(TGerador &gerador, const cfe::TobsFiscoCollection &lista, const QString &idLista,
                      const QString &idAlerta, const QString &idGrupo, const QString &idTexto)
{
    if (lista.Count() > 10)
        gerador.wAlerta(idLista, u"obsFisco"_s, u"Observações de interesse do Fisco"_s, kMaximo + u"10"_s);
    for (int i = 0; i < lista.Count(); ++i) {
        const QString campo = lista[i].xCampo.trimmed();
        if (campo.size() > 20)
            gerador.wAlerta(idAlerta, u"xCampo"_s, u"Identificação do Campo"_s, u"Tamanho maior que o máximo permitido"_s);
        else if (campo.isEmpty())
            gerador.wAlerta(idAlerta, u"xCampo"_s, u"Identificação do Campo"_s, u"Nenhum valor informado"_s);
        gerador.wGrupo(u"obsFisco xCampo=\""_s + EscaparAtributoXML(campo) + u'"', idGrupo);
        gerador.wCampo(tcStr, idTexto, u"xTexto"_s, 1, 60, 1, lista[i].xTexto, u"Conteúdo do Campo"_s);
        gerador.wGrupo(u"/obsFisco"_s);
    }
}

void GerarAssinaturaCFe(TGerador &gerador, TSignature &s, TpcnTagAssinatura quando, const QString &ID)
{
    const bool todos = !s.DigestValue.isEmpty() && !s.SignatureValue.isEmpty() && !s.X509Certificate.isEmpty();
    const bool nenhum = s.DigestValue.isEmpty() && s.SignatureValue.isEmpty() && s.X509Certificate.isEmpty();
    if (quando == taNunca || (quando == taSomenteSeAssinada && !todos) ||
        (quando == taSomenteParaNaoAssinada && !nenhum))
        return;
    // The reference points at the document's identifier, prefix included: the bare digits would
    // reference no element.
    s.URI = u"#CFe"_s + ChaveAcessoSemFormatacao(ID);
    s.Gerador.Opcoes.IdentarXML = gerador.Opcoes.IdentarXML;
    s.GerarXML();
    gerador.wTexto(s.Gerador.ArquivoFormatoXML);
}

} // namespace docfiscal
