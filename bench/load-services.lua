-- Copyright (C) 2026 nadrix
-- SPDX-License-Identifier: GPL-3.0-or-later

-- wrk script for bench/load-services.sh: cycles through the requests the program sends to one
-- of the two services and counts every reply that is not what the program relies on.
-- Arguments after "--": "info" or "social", then the "Cookie" value for the social network;
-- or "name" for name replies alone; or "static" and a path, for a yardstick serving a file.
-- A third argument, IDs separated by commas, replaces the users asked for.

local kind, cookie, path
local ids = {"1", "7", "42", "101", "256", "314", "512", "1024", "4096", "12345", "1234567890123"}
local counter = 0
bad = 0 -- global, so done() can read it from every thread
local threads = {}

function setup(thread)
    table.insert(threads, thread)
end

function init(args)
    kind = args[1]
    cookie = args[2]
    path = args[2]
    if args[3] and args[3] ~= "" then
        ids = {}
        for id in string.gmatch(args[3], "[^,]+") do
            table.insert(ids, id)
        end
    end
end

local function infoRequest(id, step)
    if step == 0 then
        return wrk.format("GET", "/vkinfo.php?id=" .. id)
    elseif step == 1 then
        return wrk.format("GET", "/vkmulti.php?idlist=1,7,42,101,256,314,999")
    end
    return wrk.format("GET", "/vkinfo.php?id=7&q=ava&imgurl=http://127.0.0.1:8381/images/7.png")
end

local function socialRequest(id, step)
    if step == 0 then
        return wrk.format("GET", "/search.php?id=" .. id, {["Cookie"] = cookie})
    elseif step == 1 then
        return wrk.format("GET", "/images/512.png")
    end
    return wrk.format("GET", "/friend.php?id=" .. id)
end

function request()
    counter = counter + 1
    local id = ids[counter % #ids + 1]
    if kind == "static" then
        return wrk.format("GET", path)
    elseif kind == "name" then
        return infoRequest(id, 0)
    elseif kind == "info" then
        return infoRequest(id, counter % 3)
    end
    return socialRequest(id, counter % 3)
end

function response(status, headers, body)
    local good
    if kind == "static" then
        good = true
    elseif kind == "info" or kind == "name" then
        good = body:sub(1, 11) == "VK: Success" or body:sub(2, 4) == "PNG"
    else
        good = body:find('class="info"', 1, true) or body:sub(2, 4) == "PNG"
            or body:find("<h1>Friends</h1>", 1, true)
    end
    if status ~= 200 or not good then
        bad = bad + 1
    end
end

function done(summary, latency, requests)
    local total = 0
    for _, thread in ipairs(threads) do
        total = total + thread:get("bad")
    end
    io.write(string.format("wrong replies: %d\n", total))
end
