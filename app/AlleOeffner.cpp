/*
 * Hands the start-up registration on to ten functions from the core, herd, lists and exchange
 * headers, called one after another with no result checked, so a further area takes part only once
 * its include and its call are added here.
 */
#include "AlleOeffner.h"

#include <core/mainwindow/EinstellungenOeffner.h>
#include <core/mainwindow/ListenOeffner.h>
#include <core/mainwindow/SicherungOeffner.h>
#include <exchange/ExchangeOeffner.h>
#include <herd/HerdOeffner.h>
#include <lists/BestandsbuchOeffner.h>
#include <lists/EreignislistenOeffner.h>
#include <lists/ListenDesignDienste.h>
#include <lists/StatistikOeffner.h>
#include <lists/ViehverzeichnisOeffner.h>

void RegistriereAlleOeffner()
{
    RegistriereListenOeffner();
    RegistriereEinstellungenOeffner();
    RegistriereSicherungOeffner();
    RegistriereHerdOeffner();
    RegistriereListenDesignOeffner();
    RegistriereBestandsbuchOeffner();
    RegistriereViehverzeichnisOeffner();
    RegistriereEreignislistenOeffner();
    RegistriereExchangeOeffner();
    RegistriereStatistikOeffner();
}
