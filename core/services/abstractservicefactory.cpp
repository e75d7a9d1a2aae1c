/*
 * Holds the registered factory pointer; destroying any other factory leaves it unchanged.
 */
#include "abstractservicefactory.h"

AbstractServiceFactory *AbstractServiceFactory::m_instance = nullptr;

AbstractServiceFactory::~AbstractServiceFactory()
{
    if (m_instance == this)
        m_instance = nullptr;
}
