// TRetConsCad: the tax authority's answer to the taxpayer (cadastral) query: the query's status and
// each registration found, with its situation, activity and address.
#pragma once

#include "documents/model/ListaNFe.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace docfiscal {

class TInfCadCollectionItem {
public:
    QString IE, CNPJ, CPF, UF;
    int cSit = 0;
    int indCredNFe = 0;
    int indCredCTe = 0;
    QString xNome, xFant, xRegApur;
    int CNAE = 0;
    QDate dIniAtiv, dUltSit, dBaixa;
    QString IEUnica, IEAtual;
    QString xLgr, nro, xCpl, xBairro;
    int cMun = 0;
    QString xMun;
    int CEP = 0;
};

using TInfCadCollection = TListaNFe<TInfCadCollectionItem>;

class TRetConsCad {
public:
    QString versao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    QString UF;
    QString IE, CNPJ, CPF;
    QDateTime dhCons;
    int cUF = 0;
    TInfCadCollection InfCad;
    // The answer, set by the caller before LerXML.
    QString XmlRetorno;

    // False for an empty or malformed answer and for one without infCons: the registrations of an
    // earlier answer are never reported again, since the list is emptied when a read starts.
    bool LerXML();
};

} // namespace docfiscal
