// The payment-validator (VFP-e) messages of the MF-e integrator: the four requests, written in the
// integrator's command envelope, the answers read back, and the envelope builders they share.
#pragma once

#include "documents/dfe/Gerador.h"
#include "documents/dfe/Leitor.h"

#include <QByteArray>
#include <QString>

namespace docfiscal {

// The key that makes the total of EnviarPagamento go out as text with a decimal comma: the
// validator that answers to it reads amounts that way. A setting (a GUID of our choice), kept for
// the whole program.
class TConfiguracaoVFPe {
public:
    QString ChaveComparacao = QStringLiteral("5c7a4f0e-9d3b-4e8a-b1f2-6a0c9e7d3b41");
};
TConfiguracaoVFPe &ConfiguracaoVFPe();

// ---- envelope builders (they write into a field writer they do not own) ---------------------------

class TMetodo {
public:
    explicit TMetodo(dfe::TGerador &gerador) : m_gerador(gerador) {}
    bool AdicionarParametros = true;
    // Opens Integrador, writes Identificador/Valor, opens Componente and Metodo (and Parametros).
    void GerarMetodo(int Valor, const QString &Componente, const QString &Metodo);
    // Closes what GerarMetodo opened.
    void FinalizarMetodo();

private:
    dfe::TGerador &m_gerador;
};

class TConstrutor {
public:
    explicit TConstrutor(dfe::TGerador &gerador) : m_gerador(gerador) {}
    void GerarConstructor(const QString &Nome, const QString &Valor);

private:
    dfe::TGerador &m_gerador;
};

class TParametro {
public:
    explicit TParametro(dfe::TGerador &gerador) : m_gerador(gerador) {}
    void GerarParametro(const QString &Nome, const dfe::ValorCampo &Valor, dfe::TpcnTipoCampo Tipo, bool ParseTextoXML = true);

private:
    dfe::TGerador &m_gerador;
};

// ---- the integrator's own answer -----------------------------------------------------------------

class TIntegradorResposta {
public:
    int Identificador = 0;
    QString Codigo;
    QString Valor;
    void Clear() { *this = TIntegradorResposta(); }
    // Reads the Integrador group of the text the reader holds.
    void Ler(dfe::TLeitor &leitor);
};

// ---- requests ------------------------------------------------------------------------------------

class TEnviarPagamento {
public:
    TEnviarPagamento() { Clear(); }
    int Identificador = 0;
    QString ChaveAcessoValidador, ChaveRequisicao, Estabelecimento, SerialPOS, CNPJ;
    double IcmsBase = 0;
    double ValorTotalVenda = 0;
    bool HabilitarMultiplosPagamentos = false;
    bool HabilitarControleAntiFraude = false;
    QString CodigoMoeda;
    bool EmitirCupomNFCE = false;
    QString OrigemPagamento;

    // The Booleans, the currency code and the origin are settings of the terminal: kept.
    void Clear();
    QByteArray AsXMLString() const;
    // Reads a flat request (not the envelope). Throws base::Error when identificador is no number.
    void SetXMLString(const QByteArray &xml);
};

class TStatusPagamento {
public:
    int Identificador = 0;
    QString ChaveAcessoValidador, CodigoAutorizacao, Bin, DonoCartao, DataExpiracao, InstituicaoFinanceira;
    int Parcelas = 0;
    QString CodigoPagamento;
    double ValorPagamento = 0;
    int IDFila = 0;
    QString Tipo;
    // Four characters: a card number may end in zeros on the left ("0123").
    QString UltimosQuatroDigitos;

    void Clear() { *this = TStatusPagamento(); }
    QByteArray AsXMLString() const;
};

class TVerificarStatusValidador {
public:
    int Identificador = 0;
    QString ChaveAcessoValidador;
    int IDFila = 0;
    QString CNPJ;

    void Clear() { *this = TVerificarStatusValidador(); }
    QByteArray AsXMLString() const;
};

class TRespostaFiscal {
public:
    int Identificador = 0;
    QString ChaveAcessoValidador;
    int IDFila = 0;
    QString ChaveAcesso, Nsu, NumerodeAprovacao, Bandeira, Adquirente, CNPJ, ImpressaoFiscal, NumeroDocumento;

    void Clear() { *this = TRespostaFiscal(); }
    QByteArray AsXMLString() const;
};

// ---- writers -------------------------------------------------------------------------------------

// What the four request writers share: the field writer and the envelope around the parameters.
class TVFPeW {
public:
    dfe::TGerador Gerador;
    dfe::TGeradorOpcoes &Opcoes = Gerador.Opcoes;
    // True when the field writer raised no alert.
    bool GerarXml();

protected:
    TVFPeW() = default;
    TVFPeW(const TVFPeW &) = delete;
    TVFPeW &operator=(const TVFPeW &) = delete;
    virtual ~TVFPeW() = default;
    virtual void gerarParametros(TParametro &parametro) = 0;
    virtual int identificador() const = 0;
    virtual QString chaveAcessoValidador() const = 0;
    virtual QString metodo() const = 0;
};

class TEnviarPagamentoW : public TVFPeW {
public:
    explicit TEnviarPagamentoW(const TEnviarPagamento &r) : m_r(r) {}

private:
    void gerarParametros(TParametro &parametro) override;
    int identificador() const override { return m_r.Identificador; }
    QString chaveAcessoValidador() const override { return m_r.ChaveAcessoValidador; }
    QString metodo() const override { return QStringLiteral("EnviarPagamento"); }
    const TEnviarPagamento &m_r;
};

class TStatusPagamentoW : public TVFPeW {
public:
    explicit TStatusPagamentoW(const TStatusPagamento &r) : m_r(r) {}

private:
    void gerarParametros(TParametro &parametro) override;
    int identificador() const override { return m_r.Identificador; }
    QString chaveAcessoValidador() const override { return m_r.ChaveAcessoValidador; }
    QString metodo() const override { return QStringLiteral("EnviarStatusPagamento"); }
    const TStatusPagamento &m_r;
};

class TVerificarStatusValidadorW : public TVFPeW {
public:
    explicit TVerificarStatusValidadorW(const TVerificarStatusValidador &r) : m_r(r) {}

private:
    void gerarParametros(TParametro &parametro) override;
    int identificador() const override { return m_r.Identificador; }
    QString chaveAcessoValidador() const override { return m_r.ChaveAcessoValidador; }
    QString metodo() const override { return QStringLiteral("VerificarStatusValidador"); }
    const TVerificarStatusValidador &m_r;
};

class TRespostaFiscalW : public TVFPeW {
public:
    explicit TRespostaFiscalW(const TRespostaFiscal &r) : m_r(r) {}

private:
    void gerarParametros(TParametro &parametro) override;
    int identificador() const override { return m_r.Identificador; }
    QString chaveAcessoValidador() const override { return m_r.ChaveAcessoValidador; }
    QString metodo() const override { return QStringLiteral("RespostaFiscal"); }
    const TRespostaFiscal &m_r;
};

// ---- answers -------------------------------------------------------------------------------------
// Each answer keeps the last text given in XML; Clear resets every other field.

class TRespostaPagamento {
public:
    int IDPagamento = 0;
    QString Mensagem, StatusPagamento, Retorno;
    TIntegradorResposta IntegradorResposta;
    QString XML;
    void Clear();
    void SetXML(const QString &xml);
};

class TRespostaStatusPagamento {
public:
    QString Retorno;
    TIntegradorResposta IntegradorResposta;
    QString XML;
    void Clear();
    void SetXML(const QString &xml);
};

class TRespostaVerificarStatusValidador {
public:
    QString CodigoAutorizacao, Bin, DonoCartao, DataExpiracao, InstituicaoFinanceira;
    int Parcelas = 0;
    QString UltimosQuatroDigitos; // as the card shows them ("0123")
    QString CodigoPagamento;
    double ValorPagamento = 0;
    int IDFila = 0;
    QString Tipo, Retorno;
    TIntegradorResposta IntegradorResposta;
    QString XML;
    void Clear();
    void SetXML(const QString &xml);
};

class TRetornoRespostaFiscal {
public:
    QString IdRespostaFiscal;
    TIntegradorResposta IntegradorResposta;
    QString XML;
    void Clear();
    void SetXML(const QString &xml);
};

} // namespace docfiscal
