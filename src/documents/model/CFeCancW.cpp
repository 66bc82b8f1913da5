// The CF-e cancellation writer.
#include "documents/model/CFeCancW.h"

#include "documents/dfe/TrechosXml.h"
#include "documents/model/CFeTexto.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/model/UtilNFe.h"

using namespace dfe;

namespace docfiscal {

using namespace Qt::StringLiterals;

TCFeCancW::TCFeCancW(TCFeCanc &cfeCanc) : CFeCanc(cfeCanc)
{
    Gerador.FIgnorarTagNivel = u"|?xml version|CFe xmlns|infCFe versao|obsCont|obsFisco|"_s;
}

QString TCFeCancW::ObterNomeArquivo() const
{
    return ChaveAcessoSemFormatacao(CFeCanc.infCFe.ID) + u"-can-cfe.xml"_s;
}

bool TCFeCancW::GerarXml(bool apenasTagsAplicacao)
{
    ApenasTagsAplicacao = apenasTagsAplicacao;
    IniciarComDeclaracaoUTF8(Gerador);

    Gerador.wGrupo(u"CFeCanc"_s);
    gerarInfCFe();
    gerarIde();
    gerarEmit();
    gerarDest();
    gerarTotal();
    gerarInfAdic();
    Gerador.wGrupo(u"/infCFe"_s);
    GerarAssinaturaCFe(Gerador, CFeCanc.signature, Opcoes.GerarTagAssinatura, CFeCanc.infCFe.ID);
    Gerador.wGrupo(u"/CFeCanc"_s);
    return Gerador.ListaDeAlertas.isEmpty();
}

void TCFeCancW::gerarInfCFe()
{
    const cfecanc::TInfCFe &inf = CFeCanc.infCFe;
    QString atributos;
    if (completo()) {
        const QString chave = ChaveAcessoSemFormatacao(inf.ID);
        atributos += u" versao=\""_s + QString::number(inf.versao, 'f', 2) + u'"';
        atributos += u" Id=\""_s + (chave.isEmpty() ? QString() : u"CFe"_s + chave) + u'"';
    }
    atributos += u" chCanc=\""_s + EscaparAtributoXML(inf.chCanc.trimmed()) + u'"';
    Gerador.wGrupo(u"infCFe"_s + atributos);
    if (completo()) {
        Gerador.wCampo(tcDatCFe, u"A07"_s, u"dEmi"_s, 8, 8, 0, inf.Emissao(), u"Data de emissão"_s);
        Gerador.wCampo(tcHorCFe, u"A08"_s, u"hEmi"_s, 6, 6, 0, inf.Emissao(), u"Hora de emissão"_s);
    }
}

void TCFeCancW::gerarIde()
{
    const cfecanc::Tide &ide = CFeCanc.ide;
    Gerador.wGrupo(u"ide"_s, u"B01"_s);
    if (completo()) {
        Gerador.wCampo(tcInt, u"B02"_s, u"cUF"_s, 2, 2, 1, ide.cUF, u"Código IBGE da UF"_s);
        if (!CodigoUFValido(ide.cUF))
            Gerador.wAlerta(u"B02"_s, u"cUF"_s, u"Código IBGE da UF"_s, u"Conteúdo inválido"_s);
        Gerador.wCampo(tcStr, u"B03"_s, u"cNF"_s, 6, 6, 1, IntToStrZero(ide.cNF, 6), u"Código do Documento Fiscal"_s);
        Gerador.wCampo(tcInt, u"B04"_s, u"mod"_s, 2, 2, 1, ide.modelo, u"Modelo do Documento Fiscal"_s);
        Gerador.wCampo(tcInt, u"B05"_s, u"nserieSAT"_s, 9, 9, 1, ide.nserieSAT, u"Série do Documento Fiscal"_s);
        Gerador.wCampo(tcInt, u"B06"_s, u"nCFe"_s, 6, 6, 1, IntToStrZero(ide.nCFe, 6),
                       u"Número do Cupom Fiscal Eletronico"_s);
        Gerador.wCampo(tcDatCFe, u"B07"_s, u"dEmi"_s, 8, 8, 1, ide.Emissao(), u"Data de emissão"_s);
        Gerador.wCampo(tcHorCFe, u"B08"_s, u"hEmi"_s, 6, 6, 0, ide.Emissao(), u"Hora de emissão"_s);
        Gerador.wCampo(tcInt, u"B09"_s, u"cDV"_s, 1, 1, 1, ide.cDV, u"Digito Verificador"_s);
    }
    Gerador.wCampoCNPJCPF(u"B10"_s, u"B10"_s, ide.CNPJ, true, true);
    Gerador.wCampo(tcStr, u"B11"_s, u"signAC"_s, 344, 344, 1, ide.signAC, u"Assinatura do Aplicativo Comercial"_s);
    if (completo())
        Gerador.wCampo(tcStr, u"B12"_s, u"assinaturaQRCODE"_s, 441, 441, 1, ide.assinaturaQRCODE,
                       u"Assinatura Digital para uso em QRCODE"_s);
    Gerador.wCampo(tcInt, u"B13"_s, u"numeroCaixa"_s, 3, 3, 1, ide.numeroCaixa,
                   u"Número do Caixa ao qual o SAT está conectado"_s);
    Gerador.wGrupo(u"/ide"_s);
}

void TCFeCancW::gerarEmit()
{
    const cfecanc::TEmit &e = CFeCanc.Emit;
    Gerador.wGrupo(u"emit"_s, u"C01"_s);
    if (completo()) {
        Gerador.wCampoCNPJCPF(u"C02"_s, u"C02"_s, e.CNPJ, true, true);
        Gerador.wCampo(tcStr, u"C03"_s, u"xNome"_s, 1, 60, 1, e.xNome, u"Razão social ou Nome"_s);
        Gerador.wCampo(tcStr, u"C04"_s, u"xFant"_s, 1, 60, 0, e.xFant, u"Razão social ou Nome"_s);
        const cfecanc::TenderEmit &end = e.EnderEmit;
        Gerador.wGrupo(u"enderEmit"_s, u"C05"_s);
        Gerador.wCampo(tcStr, u"C06"_s, u"xLgr"_s, 2, 60, 1, end.xLgr, u"Logradouro"_s);
        Gerador.wCampo(tcStr, u"C07"_s, u"nro"_s, 1, 60, 1, CompletarZerosEsquerda3(Opcoes.AjustarTagNro, end.nro.trimmed()),
                       u"Número do Logradouro"_s);
        Gerador.wCampo(tcStr, u"C08"_s, u"xCpl"_s, 1, 60, 0, end.xCpl, u"Complemento"_s);
        Gerador.wCampo(tcStr, u"C09"_s, u"xBairro"_s, 2, 60, 1, end.xBairro, u"Bairro"_s);
        Gerador.wCampo(tcStr, u"C10"_s, u"xMun"_s, 2, 60, 1, end.xMun, u"Nome do município"_s);
        Gerador.wCampo(tcInt, u"C11"_s, u"CEP"_s, 8, 8, 1, end.CEP, u"CEP"_s);
        Gerador.wGrupo(u"/enderEmit"_s);
        // The device compares the registration as 12 characters, digits then blanks: the blanks
        // are the value, so the text filter (which trims) must not touch it.
        const QString ie = SomenteNumeros(e.IE).trimmed().leftJustified(12, u' ');
        Gerador.wCampo(tcStrOrig, u"C12"_s, u"IE"_s, 2, 14, 1, ie, u"Inscrição Estadual"_s, false);
        Gerador.wCampo(tcStr, u"C13"_s, u"IM"_s, 1, 15, 0, e.IM, u"Inscrição Municipal"_s);
    }
    Gerador.wGrupo(u"/emit"_s);
}

void TCFeCancW::gerarDest()
{
    Gerador.wGrupo(u"dest"_s, u"E01"_s);
    if (CFeCanc.infCFe.versao < 0.07 || completo())
        Gerador.wCampoCNPJCPF(u"E02"_s, u"E03"_s, CFeCanc.Dest.CNPJCPF, false, true);
    Gerador.wGrupo(u"/dest"_s);
}

void TCFeCancW::gerarTotal()
{
    Gerador.wGrupo(u"total"_s, u"W01"_s);
    if (completo())
        Gerador.wCampo(tcDe2, u"W11"_s, u"vCFe"_s, 1, 15, 1, CFeCanc.Total.vCFe, u"Valor Total do CF-e"_s);
    Gerador.wGrupo(u"/total"_s);
}

void TCFeCancW::gerarInfAdic()
{
    const cfe::TobsFiscoCollection &lista = CFeCanc.InfAdic.obsFisco;
    if (lista.Count() == 0)
        return;
    Gerador.wGrupo(u"infAdic"_s, u"Z01"_s);
    // The group's level ID follows the layout version; its field alerts keep Z04.
    if (completo())
        GerarObsFiscoCFe(Gerador, lista, u"Z03"_s, u"Z04"_s, CFeCanc.infCFe.versao >= 0.08 ? u"ZA02"_s : u"Z04"_s,
                         u"Z05"_s);
    Gerador.wGrupo(u"/infAdic"_s);
}

} // namespace docfiscal
