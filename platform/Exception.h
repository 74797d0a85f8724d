#pragma once
// Root of the exceptions the class-library layer throws. They are thrown by
// value and caught by reference (catch (const CFileException& e)).

#include <exception>

class CException : public std::exception {
public:
    const char* what() const noexcept override { return "CException"; }
};

// A caller passed an argument outside what the callee accepts.
class CInvalidArgException : public CException {
public:
    const char* what() const noexcept override { return "CInvalidArgException"; }
};
